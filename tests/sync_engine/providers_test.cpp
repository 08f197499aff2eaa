// The engine in the application's scope: built over the scope's database,
// client, session and state store, and its reports end with the scope.

#include <QTemporaryDir>
#include <QTest>

#include "core/network/network_providers.h"
#include "network/network_test_support.h"
#include "server_standin/sync_records.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "shared_providers/sync_engine_providers.h"
#include "shared_providers/sync_idle_waiter_provider.h"
#include "support/event_loop.h"

namespace korvane::test {
namespace {

// The temporary folder belongs to the fixture and the scope to the test body, so the scope and its
// database go before the folder is removed.
class SyncProvidersTest : public StandinTest {
 protected:
  // Both tests call this right after creating the scope, before the first read, so that the
  // services are built from these values.
  void point(ProviderScope& scope) {
    scope.overrideWithValue(channelRegistryProvider, static_cast<host::MethodChannelRegistry*>(nullptr));
    scope.overrideWithValue(appSupportFolderProvider, folder.path());
    scope.overrideWithValue(apiConfigProvider, config());
    scope.overrideWithValue(databaseFilePathProvider, folder.filePath(QStringLiteral("korvane.db")));
  }

  QTemporaryDir folder;
};

TEST_F(SyncProvidersTest, OneEngineOverTheScopeServicesWhoseReportsEndWithTheScope) {
  // These three live outside the block because the done callback runs as the scope ends and writes
  // to them.
  bool done = false;
  int heard = 0;
  Subscription listening;
  {
    ProviderScope scope;
    point(scope);
    SyncEngine& engine = scope.read(syncEngineProvider);
    // A second read must return the same object; two engines would not know of each other's
    // running cycle.
    EXPECT_EQ(&scope.read(syncEngineProvider), &engine);
    storeSession(scope.read(sessionStorageProvider), QString::fromStdString(server.issueToken("u-7")));
    server.syncRecords().put("projects", "p1", {{"id", "p1"}, {"name", "م"}, {"type", "هيكل"}, {"status", "نشط"}});
    listening = engine.reports().listen([&](const SyncCycleReport&) { ++heard; }, {}, [&] { done = true; });

    const auto report = run(engine.runCycle());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->pulled, 1);
    EXPECT_TRUE(scope.read(syncStateStoreProvider).lastSync().has_value());
  }
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(done);
}

// The composition root ties the engine to the session: the different-user
// wipe waits for the engine, and a sign-out (which ends the session through
// the same hook) stops the running cycle.
TEST_F(SyncProvidersTest, TheEngineFollowsTheSignInSession) {
  ProviderScope scope;
  point(scope);
  tieSyncEngineToSession(scope);

  // The wipe's waiter is the engine's.
  SyncIdleWaiter& waiter = scope.read(syncIdleWaiterProvider);
  // Has to come before the read of syncEngineProvider below, which would create the engine itself.
  ASSERT_TRUE(scope.exists(syncEngineProvider));
  SyncEngine& engine = scope.read(syncEngineProvider);
  // With no cycle running, the wait has to finish at once and not hang.
  run(waiter.waitUntilIdle());

  storeSession(scope.read(sessionStorageProvider), QString::fromStdString(server.issueToken("u-7")));
  // No scripted answer, just a delay of 400 ms, which keeps the cycle inside the push while the
  // session is ended.
  server.script("POST", "/sync/push", {std::nullopt, std::chrono::milliseconds(400)});
  SyncDao& outbox = scope.read(databaseProvider).syncDao();
  // The outbox row gives the cycle something to push. Without it the delayed request would not be
  // made.
  await(scope.read(databaseProvider).transaction([&outbox](Tx& tx) {
    const QDateTime now = QDateTime::currentDateTime();
    ProjectsTableCompanion row;
    row.id = QStringLiteral("p1");
    row.name = QStringLiteral("م");
    row.type = QStringLiteral("هيكل");
    row.createdAt = now;
    row.updatedAt = now;
    tx.insert(row);
    outbox.enqueueOperation(tx, EntityTable::projects, QStringLiteral("p1"), OperationType::create,
                            QStringLiteral("{}"));
  }));
  auto running = start(engine.runCycle());
  ASSERT_TRUE(QTest::qWaitFor([&engine] { return engine.isBusy(); }, 2000));
  // This wait starts while the engine is busy, so it can finish only when the cycle stops.
  auto idle = start(waiter.waitUntilIdle());

  waiter.endSession();
  waitAll(running, idle);
  // The outer optional tells that the task has finished, the inner one that it returned a report.
  ASSERT_TRUE(running->value && *running->value);
  EXPECT_EQ((*running->value)->errorCode, "SESSION_ENDED");
  EXPECT_FALSE(engine.isBusy());
}

}  // namespace
}  // namespace korvane::test
