/*
 * Builds the sync state store and the sync engine out of the services of one provider scope and
 * ends the engine's reports when the provider is disposed.
 */
#include "core/sync/sync_engine_providers.h"

#include "core/network/network_providers.h"
#include "shared_providers/database_providers.h"

namespace korvane {

const Provider<SyncStateStore> syncStateStoreProvider{
    "syncStateStoreProvider",
    [](ProviderRef& ref) { return std::make_unique<SyncStateStore>(ref.scope().read(appSupportFolderProvider)); }};

const Provider<SyncEngine> syncEngineProvider{
    "syncEngineProvider", [](ProviderRef& ref) {
      ProviderScope& scope = ref.scope();
      auto engine =
          std::make_unique<SyncEngine>(scope.read(apiClientProvider), scope.read(databaseProvider),
                                       scope.read(sessionStorageProvider), scope.read(syncStateStoreProvider));
      // Taken before the unique_ptr is returned, because the dispose callback cannot capture the
      // owner.
      SyncEngine* raw = engine.get();
      ref.onDispose([raw] { raw->close(); });
      return engine;
    }};

}  // namespace korvane
