// The window's comings and goings as lifecycle states: minimised or hidden is
// "hidden", shown and active is "resumed", shown without focus "inactive".

#include <gtest/gtest.h>
#include <QWidget>

#include <vector>

#include "composition/app_lifecycle_reporter.h"
#include "support/event_loop.h"

using namespace korvane;

namespace {

// Drives a reporter with a hidden-from-screen QWidget and application states handed in directly,
// and reads back what arrives at AppLifecycle. The first test follows one window through a chain
// of changes and runs the event loop after each window change, so its report is in before the next
// step. The second checks the mapping alone through the static stateOf, which needs neither a
// reporter nor a lifecycle.
TEST(AppLifecycleReporterTest, TheWindowsStatesBecomeLifecycleStates) {
  AppLifecycle lifecycle;
  std::vector<AppLifecycleState> reported;
  QObject::connect(&lifecycle, &AppLifecycle::changed, [&](AppLifecycleState s) { reported.push_back(s); });
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  AppLifecycleReporter reporter(lifecycle);
  reporter.watch(&window);
  window.show();
  reporter.setApplicationState(Qt::ApplicationActive);
  test::settle();
  EXPECT_EQ(lifecycle.state(), AppLifecycleState::resumed);

  reported.clear();
  window.setWindowState(Qt::WindowMinimized);
  test::settle();
  window.setWindowState(Qt::WindowNoState);
  test::settle();
  reporter.setApplicationState(Qt::ApplicationInactive);
  window.hide();
  test::settle();
  window.show();
  test::settle();
  reporter.setApplicationState(Qt::ApplicationActive);
  using S = AppLifecycleState;
  // One entry per step, in order: minimise, restore, lose focus, hide, show, regain focus. Showing
  // the window while the application is inactive must give inactive, not resumed.
  EXPECT_EQ(reported, (std::vector<S>{S::hidden, S::resumed, S::inactive, S::hidden, S::inactive, S::resumed}));
}

TEST(AppLifecycleReporterTest, StateOfAWindow) {
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  EXPECT_EQ(AppLifecycleReporter::stateOf(nullptr, Qt::ApplicationActive), AppLifecycleState::hidden);
  EXPECT_EQ(AppLifecycleReporter::stateOf(&window, Qt::ApplicationActive), AppLifecycleState::hidden);
  window.show();
  EXPECT_EQ(AppLifecycleReporter::stateOf(&window, Qt::ApplicationActive), AppLifecycleState::resumed);
  EXPECT_EQ(AppLifecycleReporter::stateOf(&window, Qt::ApplicationInactive), AppLifecycleState::inactive);
  EXPECT_EQ(AppLifecycleReporter::stateOf(&window, Qt::ApplicationSuspended), AppLifecycleState::hidden);
}

}  // namespace
