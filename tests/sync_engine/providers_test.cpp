// The engine in the application's scope: built over the scope's database,
// client, session and state store, and its reports end with the scope.

#include <QTemporaryDir>

#include "core/network/network_providers.h"
#include "core/sync/sync_engine_providers.h"
#include "network/network_test_support.h"
#include "server_standin/sync_records.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"

namespace korvane::test {
namespace {

class SyncProvidersTest : public StandinTest {
 protected:
  QTemporaryDir folder;
};

TEST_F(SyncProvidersTest, OneEngineOverTheScopeServicesWhoseReportsEndWithTheScope) {
  bool done = false;
  int heard = 0;
  Subscription listening;
  {
    ProviderScope scope;
    scope.overrideWithValue(channelRegistryProvider, static_cast<host::MethodChannelRegistry*>(nullptr));
    scope.overrideWithValue(appSupportFolderProvider, folder.path());
    scope.overrideWithValue(apiConfigProvider, config());
    scope.overrideWithValue(databaseFilePathProvider, folder.filePath(QStringLiteral("korvane.db")));
    SyncEngine& engine = scope.read(syncEngineProvider);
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

}  // namespace
}  // namespace korvane::test
