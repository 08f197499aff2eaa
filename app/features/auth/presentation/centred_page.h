#pragma once

class QWidget;

namespace korvane {

// Fills `page` with a scroll area (for low windows) in which `content` stands
// centred both ways, as wide as the page allows up to `maxWidth`.
void placeCentred(QWidget* page, QWidget* content, int maxWidth, int verticalMargin);

}  // namespace korvane
