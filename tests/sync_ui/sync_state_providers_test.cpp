// The sync state as the screens read it: rejected messages per report, the
// pending index with the strongest state per row, the counts, the problems
// list, and the one refresh rule of the server figures.

#include <gtest/gtest.h>

#include "features/sync/data/server_figures_refresh_provider.h"
#include "support/stream_events.h"
#include "sync_ui_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

TEST(SyncRejectedMessagesTest, DistinctMessagesThenTheApplyFailureText) {
  struct Case {
    QStringList rejected;
    QStringList failures;
    std::optional<QStringList> shown;
  };
  const QString a = QStringLiteral("رقم الفاتورة مكرر");
  const QString b = QStringLiteral("المشروع مقفل");
  // Repeated texts are shown once in order of first appearance, so a, b, a gives a, b. Failure
  // details are replaced by one fixed text, which is not added again if the rejected messages
  // already hold it. With neither kind there is no emission at all, not an empty list.
  const std::vector<Case> cases = {
      {{a, b, a}, {}, QStringList{a, b}},
      {{}, {QStringLiteral("projects/x: bad")}, QStringList{kApplyFailedMessage}},
      {{a, kApplyFailedMessage}, {QStringLiteral("f")}, QStringList{a, kApplyFailedMessage}},
      {{}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SyncScope s;
    std::vector<QStringList> emitted;
    QObject::connect(&s.scope->read(syncRejectedMessagesProvider), &SyncRejectedMessages::emitted,
                     [&](const QStringList& texts) { emitted.push_back(texts); });
    SyncCycleReport report;
    report.rejectedMessages = c.rejected;
    report.failures = c.failures;
    // The result is checked straight after this call without settling, so the messages have to be
    // emitted while the report is being delivered.
    s.runner->report(report);
    if (c.shown) {
      ASSERT_EQ(emitted.size(), 1u);
      EXPECT_EQ(emitted[0], *c.shown);
    } else {
      EXPECT_TRUE(emitted.empty());
    }
  }
}

TEST(PendingSyncIndexTest, EachRowShowsItsStrongestState) {
  SyncScope s;
  auto& index = s.scope->read(pendingSyncIndexProvider);
  auto& count = s.scope->read(pendingSyncCountProvider);
  auto& problems = s.scope->read(syncProblemsCountProvider);
  // The first answer of the live query is awaited, so that the empty index and the zero count are
  // real results and not just values from before loading.
  ASSERT_TRUE(s.waitForOutbox(0));
  EXPECT_TRUE(index.state().isEmpty());
  EXPECT_EQ(count.state(), 0);

  // w1 has a pending and a failed operation and must show failed; s1 has a pending and a syncing
  // one and must show syncing. p1 has a single pending operation.
  s.enqueue(EntityTable::workshopPayments, QStringLiteral("w1"), OperationType::create);
  s.enqueue(EntityTable::workshopPayments, QStringLiteral("w1"), OperationType::update, OutboxStatus::failed,
            QStringLiteral("x"));
  s.enqueue(EntityTable::suppliers, QStringLiteral("s1"), OperationType::create);
  s.enqueue(EntityTable::suppliers, QStringLiteral("s1"), OperationType::update, OutboxStatus::syncing);
  s.enqueue(EntityTable::projects, QStringLiteral("p1"), OperationType::create);
  ASSERT_TRUE(s.waitForOutbox(5));
  // The problems count is waited for on its own, as it may change later than the outbox list.
  ASSERT_TRUE(waitUntil([&] { return problems.state() == 1; }));
  EXPECT_EQ(index.stateOf(QStringLiteral("workshop_payments"), QStringLiteral("w1")), SyncPendingState::failed);
  EXPECT_EQ(index.stateOf(QStringLiteral("suppliers"), QStringLiteral("s1")), SyncPendingState::syncing);
  EXPECT_EQ(index.stateOf(QStringLiteral("projects"), QStringLiteral("p1")), SyncPendingState::pending);
  EXPECT_EQ(index.stateOf(QStringLiteral("projects"), QStringLiteral("nope")), std::nullopt);
  // The count is of operations, not of records: five outbox rows belong to only three records
  // here.
  EXPECT_EQ(count.state(), 5) << "failed rows count as pending work too";
  EXPECT_EQ(problems.state(), 1);
}

TEST(PendingSyncIndexTest, OnlyTheChangedEntriesAreAnnounced) {
  SyncScope s;
  auto& index = s.scope->read(pendingSyncIndexProvider);
  s.enqueue(EntityTable::projects, QStringLiteral("p1"), OperationType::create);
  ASSERT_TRUE(s.waitForOutbox(1));
  QStringList announced;
  // Connected once p1 is already in the index, so its first appearance is not recorded.
  QObject::connect(&index, &PendingSyncIndexNotifier::entryChanged, [&](const QString& key) { announced << key; });
  s.enqueue(EntityTable::projects, QStringLiteral("p2"), OperationType::create);
  // A second pending operation leaves p1 in the state it already had, so only p2 is announced
  // although the outbox has grown by two rows.
  s.enqueue(EntityTable::projects, QStringLiteral("p1"), OperationType::update);
  ASSERT_TRUE(s.waitForOutbox(3));
  EXPECT_EQ(announced, QStringList{QStringLiteral("projects:p2")});
}

TEST(SyncProblemsTest, FailedRowsNewestFirstWithTheirMessageOrTheDefault) {
  SyncScope s;
  auto& problems = s.scope->read(syncProblemsProvider);
  // This failure has no message and three attempts, so it checks the default text and that the
  // attempts are carried over. The returned ids identify the rows in the list.
  const qint64 first = s.enqueue(EntityTable::invoices, QStringLiteral("i1"), OperationType::update,
                                 OutboxStatus::failed, std::nullopt, 3);
  const qint64 second = s.enqueue(EntityTable::conversions, QStringLiteral("c1"), OperationType::remove,
                                  OutboxStatus::failed, QStringLiteral("<b>مقفل</b>"), 1);
  // A pending row, which must stay out of the list: three rows are queued and two problems are
  // expected.
  s.enqueue(EntityTable::projects, QStringLiteral("p1"), OperationType::create);
  ASSERT_TRUE(waitUntil([&] { return problems.state().hasValue() && problems.state().value()->size() == 2; }));
  const auto& list = *problems.state().value();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].outboxId, second);
  // The remove operation is named "delete" in the problem's action.
  EXPECT_EQ(list[0].action, QStringLiteral("delete"));
  EXPECT_EQ(list[0].message, QStringLiteral("<b>مقفل</b>"));
  EXPECT_EQ(list[1], (SyncProblem{first, QStringLiteral("invoices"), QStringLiteral("i1"), QStringLiteral("update"),
                                  QStringLiteral("مرفوض من الخادم"), 3}));
}

TEST(ServerFigureRefreshTest, OnlyCyclesWithoutErrorThatWroteSomething) {
  struct Case {
    SyncCycleReport report;
    bool refreshes;
  };
  // Any one of the first four counts is enough to refresh, but the fifth is not, even at 2. The
  // last case has a count of 3 that would refresh, and its error code prevents it.
  const std::vector<Case> cases = {
      {reportOf(1, 0, 0, 0), true},
      {reportOf(0, 1, 0, 0), true},
      {reportOf(0, 0, 1, 0), true},
      {reportOf(0, 0, 0, 1), true},
      {reportOf(0, 0, 0, 0, 2), false},
      {reportOf(0, 0, 0, 0), false},
      {reportOf(0, 0, 3, 0, 0, QStringLiteral("SERVER_ERROR")), false},
  };
  SyncScope s;
  int refreshed = 0;
  Subscription sub = listenForServerFigureRefresh(*s.scope, [&] { ++refreshed; });
  for (const auto& c : cases) {
    // One scope serves all the cases and the counter keeps growing, so each case is judged by the
    // difference it makes.
    const int before = refreshed;
    EXPECT_EQ(refreshesServerFigures(c.report), c.refreshes) << c.report.toString().toStdString();
    s.runner->report(c.report);
    EXPECT_EQ(refreshed - before, c.refreshes ? 1 : 0) << c.report.toString().toStdString();
  }
  sub.cancel();
  // This report would refresh if the subscription were still active. The total stays at 4, one for
  // each case above that refreshes.
  s.runner->report(reportOf(0, 0, 1, 0));
  EXPECT_EQ(refreshed, 4);
}

// The server figures' trigger is fed by the same rule.
TEST(ServerFigureRefreshTest, TheFiguresTriggerFiresAfterACycleThatChangedSomething) {
  SyncScope s;
  int fired = 0;
  QObject::connect(&s.scope->read(serverFiguresRefreshProvider), &RefreshTrigger::refreshNow, [&] { ++fired; });
  // The empty report goes first to show that the trigger does not fire for every cycle.
  s.runner->report(reportOf(0, 0, 0, 0));
  EXPECT_EQ(fired, 0);
  s.runner->report(reportOf(0, 0, 1, 0));
  EXPECT_EQ(fired, 1);
}

}  // namespace
