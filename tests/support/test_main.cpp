// Shared main of every test executable, under the offscreen platform. The
// areas that test widgets (KORVANE_TEST_WIDGETS) get a real QApplication,
// right to left, with the application's fonts; the domain areas get a
// QCoreApplication, since they link no widgets. A painting warning of Qt
// fails the widget test that caused it. Readers that follow the commits
// read at once after every change (their spacing of close changes is tested
// on its own, with a manual clock), so that a test waiting a few worker
// rounds for a figure never depends on a timer.

#include <gtest/gtest.h>

#include "core/database/reread_schedule.h"

#ifdef KORVANE_TEST_WIDGETS
#include <QApplication>

#include "core/theme/app_fonts.h"
#include "support/ui/paint_warnings.h"
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  korvane::RereadSchedule::setSpacing(false);
#ifdef KORVANE_TEST_WIDGETS
  QApplication app(argc, argv);
  korvane::registerApplicationFonts();
  korvane::test::failTestsOnPaintWarnings();
#else
  QCoreApplication app(argc, argv);
#endif
  return RUN_ALL_TESTS();
}
