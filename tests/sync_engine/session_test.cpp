// The engine and the session: a cycle of a session that ends stops and
// writes nothing more; the wipe of a different user's data can wait until no
// cycle runs; the reports end with close().

#include "sync_engine/sync_engine_fixture.h"

namespace korvane::test {
namespace {

using namespace std::chrono_literals;

class SessionTest : public SyncEngineTest {
 protected:
  // The next push waits on the server before it is handled.
  void slowPush() { server.script("POST", "/sync/push", {std::nullopt, 400ms}); }
};

TEST_F(SessionTest, EndingTheSessionAbortsTheRunningCycleAndNothingMoreIsWritten) {
  createProject("p1");
  slowPush();
  std::vector<SyncCycleReport> heard;
  Subscription listening = engine->reports().listen([&](const SyncCycleReport& r) { heard.push_back(r); });
  auto running = start(engine->runCycle());
  ASSERT_TRUE(QTest::qWaitFor([this] { return engine->isBusy(); }, 2000));
  QTest::qWait(100);

  engine->endSession();
  auto idle = start(engine->waitUntilIdle());
  waitAll(running, idle);

  ASSERT_TRUE(running->value && *running->value);
  EXPECT_EQ((*running->value)->errorCode, "SESSION_ENDED");
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(engine->isBusy());
  QTest::qWait(600);  // the server has handled the push by now
  EXPECT_EQ(project("p1")->serverId, std::nullopt);
  ASSERT_EQ(outbox().size(), 1u);
  EXPECT_EQ(outbox()[0].status, "syncing");

  // The next session sends it again; the server's create is idempotent.
  EXPECT_EQ(cycle().applied, 1);
  EXPECT_EQ(remote().all().size(), 1u);
  EXPECT_EQ(project("p1")->serverId, QString::fromStdString(remote().find("projects", "p1")->serverId));
}

TEST_F(SessionTest, WaitUntilIdleCompletesOnlyWhenTheCycleHasEnded) {
  run(engine->waitUntilIdle());  // nothing runs: at once

  createProject("p1");
  slowPush();
  auto running = start(engine->runCycle());
  auto idle = start(engine->waitUntilIdle());
  QTest::qWait(150);
  EXPECT_FALSE(idle->done);
  waitAll(running, idle);
  EXPECT_TRUE(idle->done);
  EXPECT_EQ((*running->value)->applied, 1);
}

TEST_F(SessionTest, AfterCloseNoReportIsEmittedAndTheStreamIsDone) {
  bool done = false;
  int heard = 0;
  Subscription listening = engine->reports().listen([&](const SyncCycleReport&) { ++heard; }, {}, [&] { done = true; });
  cycle();
  engine->close();
  cycle();
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(done);
}

TEST_F(SessionTest, AnExpiredTokenIsRenewedSilentlyAndTheCycleGoesOn) {
  createProject("p1");
  server.expireTokens();
  const SyncCycleReport report = cycle();
  EXPECT_EQ(report.error, std::nullopt);
  EXPECT_EQ(report.applied, 1);
}

TEST_F(SessionTest, TheServerEndingTheSessionStopsTheCycleAndKeepsTheQueue) {
  createProject("p1");
  server.script("POST", "/sync/push", {standin::StandinResponse::error(401, "FORCE_LOGOUT", "تم إنهاء الجلسة"), 0ms});
  const SyncCycleReport report = cycle();
  EXPECT_EQ(report.errorCode, "FORCE_LOGOUT");
  EXPECT_EQ(report.error, "أُوقفت المزامنة (انتهت الجلسة) — طابور الانتظار محفوظ");
  EXPECT_EQ(outbox().size(), 1u);
}

}  // namespace
}  // namespace korvane::test
