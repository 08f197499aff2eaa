#pragma once

// The kit's scroll bars: thin handles in the line colour on a clear track,
// without arrows, in place of the platform's grey ones. Set on the bars
// themselves, so that what the area holds keeps the plain style (a style
// sheet on the area would make every cell in it slower to build).
//
//   applyThinScrollBars(scrollArea);

class QAbstractScrollArea;
class QScrollBar;

namespace korvane {

// The thickness of a thin bar: the width of a vertical one, the height of a
// horizontal one (what an area gives up for it).
inline constexpr int kThinScrollBarThickness = 8;

void applyThinScrollBars(QAbstractScrollArea* area);
void applyThinScrollBar(QScrollBar* bar);

}  // namespace korvane
