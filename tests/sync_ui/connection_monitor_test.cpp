// Online or offline from cycle reports and connectivity readings, and the
// cycles the monitor starts: when the network comes back and when the
// outbox gets its first work while online.

#include <gtest/gtest.h>

#include "sync_ui_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

namespace ch = host::channels;

// The first read also builds the monitor, which is why tests call this as a bare statement before
// they send any reading or report.
ConnectionStatus monitorState(SyncScope& s) { return s.scope->read(connectionMonitorProvider).state(); }

// All counts are zero, so nothing but the error code can make a difference to the state.
SyncCycleReport withCode(std::optional<QString> code) { return reportOf(0, 0, 0, 0, 0, std::move(code)); }

TEST(ConnectionMonitorTest, ReportsTurnTheStateByTheirErrorCode) {
  struct Case {
    ConnectionStatus before;
    std::optional<QString> code;
    ConnectionStatus after;
  };
  // The two connection codes turn the state offline and a report without a code turns it online.
  // SERVER_ERROR appears with both starting states because it must leave either one as it was.
  const std::vector<Case> cases = {
      {ConnectionStatus::online, QStringLiteral("NETWORK"), ConnectionStatus::offline},
      {ConnectionStatus::online, QStringLiteral("TIMEOUT"), ConnectionStatus::offline},
      {ConnectionStatus::offline, std::nullopt, ConnectionStatus::online},
      {ConnectionStatus::offline, QStringLiteral("SERVER_ERROR"), ConnectionStatus::offline},
      {ConnectionStatus::online, QStringLiteral("SERVER_ERROR"), ConnectionStatus::online},
  };
  for (const auto& c : cases) {
    SyncScope s;
    monitorState(s);
    settle();
    // The monitor starts online, so the offline cases get there through a NETWORK report first.
    // The assertion after it makes sure that the case really starts from its stated state.
    if (c.before == ConnectionStatus::offline) s.runner->report(withCode(QStringLiteral("NETWORK")));
    ASSERT_EQ(monitorState(s), c.before);
    s.runner->report(withCode(c.code));
    EXPECT_EQ(monitorState(s), c.after) << c.code.value_or(QStringLiteral("null")).toStdString();
  }
}

TEST(ConnectionMonitorTest, TheNetworkComingBackStartsACycleButStaysOfflineUntilItsReport) {
  SyncScope s;
  s.channels.connections = {ch::kConnectionNone};
  monitorState(s);
  settle();
  EXPECT_EQ(monitorState(s), ConnectionStatus::offline) << "the first reading";
  EXPECT_EQ(s.runner->cycles, 0);
  // Going from no connection to wifi takes the count from 0 to 1, yet the state waits for proof
  // from a report. The later step from an empty reading to none plus ethernet takes it to 2.
  s.channels.setConnections({ch::kConnectionWifi});
  settle();
  EXPECT_EQ(s.runner->cycles, 1);
  EXPECT_EQ(monitorState(s), ConnectionStatus::offline);
  s.runner->report({});
  EXPECT_EQ(monitorState(s), ConnectionStatus::online);
  // There is no settling before the next check, so the loss of the network has to show as soon as
  // the reading is delivered.
  s.channels.setConnections({});
  EXPECT_EQ(monitorState(s), ConnectionStatus::offline) << "an empty reading counts as no connection";
  s.channels.setConnections({ch::kConnectionNone, ch::kConnectionEthernet});
  settle();
  EXPECT_EQ(s.runner->cycles, 2) << "one kind other than none is a connection";
}

TEST(ConnectionMonitorTest, WithoutAConnectivityServiceTheReportsAloneDecide) {
  // Passing false gives the scope a null channel registry, so no reading can arrive and the
  // monitor begins online.
  SyncScope s(false);
  EXPECT_EQ(monitorState(s), ConnectionStatus::online);
  s.runner->report(withCode(QStringLiteral("NETWORK")));
  EXPECT_EQ(monitorState(s), ConnectionStatus::offline);
  s.runner->report({});
  EXPECT_EQ(monitorState(s), ConnectionStatus::online);

  SyncScope broken;
  // The channel has to go before the monitor is first read, since building the monitor is what
  // sets off the check. Unlike above, the registry is there but the call to it fails.
  broken.channels.registry.unregisterChannel(ch::kConnectivity);
  monitorState(broken);
  settle();
  EXPECT_EQ(monitorState(broken), ConnectionStatus::online) << "a failing check is ignored";
}

TEST(ConnectionMonitorTest, TheFirstWorkInAnEmptyOutboxStartsACycleOnlyWhileOnline) {
  SyncScope s;
  monitorState(s);
  // The empty list must have arrived before a row is added, so that the step from 0 to 1 is seen
  // as the first work. The second row goes from 1 to 2 and starts nothing.
  ASSERT_TRUE(s.waitForOutbox(0));
  const int start = s.runner->cycles;  // the connectivity reading's own cycle
  s.enqueue(EntityTable::projects, QStringLiteral("p1"), OperationType::create);
  ASSERT_TRUE(s.waitForOutbox(1));
  EXPECT_EQ(s.runner->cycles, start + 1);
  s.enqueue(EntityTable::projects, QStringLiteral("p2"), OperationType::create);
  ASSERT_TRUE(s.waitForOutbox(2));
  EXPECT_EQ(s.runner->cycles, start + 1) << "the outbox was not empty";

  SyncScope offline;
  monitorState(offline);
  ASSERT_TRUE(offline.waitForOutbox(0));
  offline.runner->report(withCode(QStringLiteral("NETWORK")));
  // Taken after the report, so that a cycle started by the first connectivity reading is not
  // counted against the offline outbox row.
  const int before = offline.runner->cycles;
  offline.enqueue(EntityTable::projects, QStringLiteral("p1"), OperationType::create);
  ASSERT_TRUE(offline.waitForOutbox(1));
  EXPECT_EQ(offline.runner->cycles, before);
}

}  // namespace
