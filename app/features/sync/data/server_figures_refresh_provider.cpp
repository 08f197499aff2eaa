#include "features/sync/data/server_figures_refresh_provider.h"

#include "features/sync/data/sync_providers.h"

namespace korvane {

const Provider<RefreshTrigger> serverFiguresRefreshProvider{
    "serverFiguresRefreshProvider", [](ProviderRef& ref) {
      auto trigger = std::make_unique<RefreshTrigger>();
      RefreshTrigger* raw = trigger.get();
      // Fired by the one refresh rule: after each sync cycle that changed something.
      auto listening =
          std::make_shared<Subscription>(listenForServerFigureRefresh(ref.scope(), [raw] { raw->fire(); }));
      ref.onDispose([listening] { listening->cancel(); });
      return trigger;
    }};

}  // namespace korvane
