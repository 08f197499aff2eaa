/*
 * Builds the SyncEngine from the scope's API client, database, session storage and state store,
 * and ties its life to the session. A session ended by the server reaches the engine through a
 * signal, a sign-out through EngineIdleWaiter. That waiter is in use only in a scope passed to
 * tieSyncEngineToSession.
 */
#include "shared_providers/sync_engine_providers.h"

#include "core/network/network_providers.h"
#include "core/sync/sync_idle_waiter.h"
#include "shared_providers/database_providers.h"
#include "shared_providers/sync_idle_waiter_provider.h"

namespace korvane {

const Provider<SyncStateStore> syncStateStoreProvider{
    "syncStateStoreProvider",
    [](ProviderRef& ref) { return std::make_unique<SyncStateStore>(ref.scope().read(appSupportFolderProvider)); }};

namespace {

std::unique_ptr<SyncEngine> makeSyncEngine(ProviderRef& ref) {
  ProviderScope& scope = ref.scope();
  auto engine = std::make_unique<SyncEngine>(scope.read(apiClientProvider), scope.read(databaseProvider),
                                             scope.read(sessionStorageProvider), scope.read(syncStateStoreProvider));
  // Returning moves the unique_ptr out but leaves the engine at the same address, so the callbacks
  // hold this pointer.
  SyncEngine* raw = engine.get();
  // The server ended the session (or the silent re-login failed): stop the running cycle.
  QObject::connect(&scope.read(apiClientProvider), &ApiClient::sessionEnded, raw, &SyncEngine::endSession);
  ref.onDispose([raw] { raw->close(); });
  return engine;
}

}  // namespace

const Provider<SyncEngine> syncEngineProvider{"syncEngineProvider", makeSyncEngine};

namespace {

class EngineIdleWaiter final : public SyncIdleWaiter {
 public:
  explicit EngineIdleWaiter(SyncEngine& engine) : m_engine(engine) {}
  QCoro::Task<> waitUntilIdle() override { co_await m_engine.waitUntilIdle(); }
  void endSession() override { m_engine.endSession(); }

 private:
  // Not owned: the engine belongs to syncEngineProvider and must outlive this waiter.
  SyncEngine& m_engine;
};

}  // namespace

void tieSyncEngineToSession(ProviderScope& scope) {
  // The engine is read when the waiter is built, not when the override is installed.
  scope.overrideProvider(syncIdleWaiterProvider, [](ProviderRef& ref) -> std::unique_ptr<SyncIdleWaiter> {
    return std::make_unique<EngineIdleWaiter>(ref.scope().read(syncEngineProvider));
  });
}

}  // namespace korvane
