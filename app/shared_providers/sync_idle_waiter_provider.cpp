#include "shared_providers/sync_idle_waiter_provider.h"

#include "shared_providers/sync_engine_providers.h"

namespace korvane {

namespace {
// Sign-out waits for the engine's running cycle before it wipes the data.
class EngineIdleWaiter final : public SyncIdleWaiter {
 public:
  explicit EngineIdleWaiter(ProviderScope& scope) : m_scope(scope) {}
  QCoro::Task<> waitUntilIdle() override {
    auto idle = m_scope.read(syncEngineProvider).waitUntilIdle();
    co_await idle;
  }

 private:
  ProviderScope& m_scope;
};
}  // namespace

const Provider<SyncIdleWaiter> syncIdleWaiterProvider{
    "syncIdleWaiterProvider", [](ProviderRef& ref) { return std::make_unique<EngineIdleWaiter>(ref.scope()); }};

}  // namespace korvane
