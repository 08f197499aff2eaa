// When cycles run: at sign-in, every 45 seconds, on return to the
// foreground; never after sign-out or dispose, never two at once.

#include <gtest/gtest.h>

#include "sync_ui_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

constexpr int kPeriod = SyncScheduler::kPeriodMs;

// Every test gets a fresh scope. The scheduler is built by its first read, so a test that leaves
// out the scheduler() call has nothing listening for sign-in.
struct SchedulerTest : ::testing::Test {
  SyncScope s;
  SyncScheduler& scheduler() { return s.scope->read(syncSchedulerProvider); }
  AppLifecycle& lifecycle() { return s.scope->read(appLifecycleProvider); }
  void signIn() {
    s.auth->setStatus(AuthStatus::authenticated);
    settle();
  }
};

TEST_F(SchedulerTest, SignInRunsACycleAtOnceAndThenEvery45Seconds) {
  scheduler();
  settle();
  EXPECT_EQ(s.runner->cycles, 0) << "signed out";
  signIn();
  EXPECT_EQ(s.runner->cycles, 1);
  EXPECT_TRUE(scheduler().isRunning());
  // One millisecond short of the period must not fire, and the next one must. The last step spans
  // two periods and adds two cycles, from 2 to 4, because the manual timers fire once for each
  // whole interval.
  s.timers.advance(kPeriod - 1);
  EXPECT_EQ(s.runner->cycles, 1);
  s.timers.advance(1);
  EXPECT_EQ(s.runner->cycles, 2);
  s.timers.advance(2 * kPeriod);
  EXPECT_EQ(s.runner->cycles, 4);
}

TEST_F(SchedulerTest, ASecondSignedInNotificationNeitherRestartsTheTimerNorRunsACycle) {
  scheduler();
  signIn();
  s.timers.advance(30000);
  s.auth->setLoading();  // the last value (signed in) still counts
  settle();
  s.auth->setStatus(AuthStatus::authenticated);
  settle();
  EXPECT_EQ(s.runner->cycles, 1);
  EXPECT_EQ(s.timers.activeCount(), 1);
  // 30 seconds have passed, so the remaining 15 complete the first period. Had the second
  // notification restarted the timer, its tick would fall at 75 seconds and the count would still
  // be 1.
  s.timers.advance(kPeriod - 30000);
  EXPECT_EQ(s.runner->cycles, 2) << "the first tick kept its time";
}

TEST_F(SchedulerTest, SignOutStopsTheTimerAndTheForegroundTrigger) {
  scheduler();
  signIn();
  s.auth->setStatus(AuthStatus::unauthenticated);
  settle();
  EXPECT_FALSE(scheduler().isRunning());
  EXPECT_EQ(s.timers.activeCount(), 0);
  s.timers.advance(10 * kPeriod);
  // Hidden comes first so that resumed is a real return to the foreground. The count stays at the
  // one cycle from sign-in.
  lifecycle().report(AppLifecycleState::hidden);
  lifecycle().report(AppLifecycleState::resumed);
  settle();
  EXPECT_EQ(s.runner->cycles, 1);
  signIn();
  EXPECT_EQ(s.runner->cycles, 2) << "signing in again starts again";
}

TEST_F(SchedulerTest, ReturningToTheForegroundRunsACycle) {
  scheduler();
  signIn();
  // Leaving the foreground starts nothing by itself; the cycle belongs to the resumed report that
  // follows.
  lifecycle().report(AppLifecycleState::inactive);
  settle();
  EXPECT_EQ(s.runner->cycles, 1);
  lifecycle().report(AppLifecycleState::resumed);
  settle();
  EXPECT_EQ(s.runner->cycles, 2);
}

TEST_F(SchedulerTest, NothingRunsAfterDispose) {
  // A scheduler built by hand, because the test has to dispose it. The scope's own scheduler is
  // not read here, so the cycles counted come from this one. The lifecycle is declared first and
  // so outlives it.
  AppLifecycle lifecycle;
  SyncScheduler own(s.runner, s.timers.factory(), &lifecycle);
  own.start();
  settle();
  EXPECT_EQ(s.runner->cycles, 1);
  own.dispose();
  s.timers.advance(3 * kPeriod);
  lifecycle.report(AppLifecycleState::hidden);
  lifecycle.report(AppLifecycleState::resumed);
  // After dispose, syncNow() must still complete without an exception, since awaitTask rethrows a
  // failure and gives up on a task that does not end.
  awaitTask(own.syncNow());
  own.start();
  settle();
  EXPECT_EQ(s.runner->cycles, 1);
  EXPECT_TRUE(own.isDisposed());
}

TEST_F(SchedulerTest, ACycleAskedForWhileOneRunsIsDropped) {
  scheduler();
  // The cycle from sign-in stays open, and the runner returns before counting while it is busy.
  // The tick and the return to the foreground therefore leave the count at 1.
  s.runner->holdCycles = true;
  signIn();
  s.timers.advance(kPeriod);
  lifecycle().report(AppLifecycleState::hidden);
  lifecycle().report(AppLifecycleState::resumed);
  settle();
  EXPECT_EQ(s.runner->cycles, 1);
  s.runner->release();
  // Lets the held cycle finish and clear its busy mark before the next tick, which would otherwise
  // be dropped too.
  settle();
  s.timers.advance(kPeriod);
  EXPECT_EQ(s.runner->cycles, 2);
  // Holding is still switched on, so the second cycle is open as well and is let go before the
  // scope is torn down.
  s.runner->release();
}

TEST_F(SchedulerTest, AnErrorOfTheCycleNeverReachesTheCaller) {
  // The runner counts the cycle before it throws, so a count of 1 proves that the error was raised
  // and then absorbed by syncNow().
  s.runner->throwOnCycle = true;
  EXPECT_NO_THROW(awaitTask(scheduler().syncNow()));
  EXPECT_EQ(s.runner->cycles, 1);
}

TEST_F(SchedulerTest, AFailedCycleIsTriedAgainByTheTimerWithoutNewWork) {
  scheduler();
  signIn();
  s.runner->report(reportOf(0, 0, 0, 0, 0, QStringLiteral("NETWORK")));
  // Nothing is queued, so the two ticks alone take the count from 1 to 3: the error report does
  // not stop the timer.
  s.timers.advance(kPeriod);
  s.timers.advance(kPeriod);
  EXPECT_EQ(s.runner->cycles, 3);
}

}  // namespace
