#include "shared_providers/sync_idle_waiter_provider.h"

namespace korvane {

namespace {
class NoSyncRunning final : public SyncIdleWaiter {
 public:
  QCoro::Task<> waitUntilIdle() override { co_return; }
};
}  // namespace

const Provider<SyncIdleWaiter> syncIdleWaiterProvider{"syncIdleWaiterProvider",
                                                      [](ProviderRef&) { return std::make_unique<NoSyncRunning>(); }};

}  // namespace korvane
