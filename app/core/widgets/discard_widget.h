#pragma once

// Removes a widget that is being replaced (a page or frame being left, a
// table row or card being rebuilt): hidden and taken out of its parent at
// once, so lookups find its successor, and deleted when control returns to
// the event loop (it may be running one of its own signals, whose slot
// replaced it).

class QWidget;

namespace korvane {

void discardWidget(QWidget* widget);

}  // namespace korvane
