#pragma once

// The widget tests fail on Qt's painting warnings ("QPainter::begin: A paint
// device can only be painted by one painter at a time", a recursive
// repaint, ...): each means a frame that was not drawn as written, and a
// program run would print them by the hundred. Installed by the shared main
// of the widget test executables; a test that catches Qt's messages itself
// hands them back to this handler when it is done.

#include <QString>

namespace korvane::test {

// True for the warnings that mean a widget was painted wrongly.
bool isPaintWarning(const QString& message);

// Makes every such warning a failure of the running test (other messages go
// on to Qt's default handler).
void failTestsOnPaintWarnings();

}  // namespace korvane::test
