#pragma once

// Removes a page or frame that is being left: hidden at once, taken out of
// its parent's layout, deleted when control returns to the event loop (it
// may be the sender of the navigation that replaces it).

class QWidget;

namespace korvane {

void discardWidget(QWidget* widget);

}  // namespace korvane
