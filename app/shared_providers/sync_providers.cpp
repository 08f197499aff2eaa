#include "shared_providers/sync_providers.h"

#include "shared_providers/auth_providers.h"

namespace korvane {

const Provider<SyncScheduler> syncSchedulerProvider{
    "syncSchedulerProvider", [](ProviderRef& ref) {
      AuthNotifier& auth = ref.scope().read(authProvider);
      return std::unique_ptr<SyncScheduler>(std::make_unique<InMemorySyncScheduler>(auth));
    }};

const Provider<SyncRejectedMessages> syncRejectedMessagesProvider{
    "syncRejectedMessagesProvider", [](ProviderRef&) {
      return std::unique_ptr<SyncRejectedMessages>(std::make_unique<InMemorySyncRejectedMessages>());
    }};

}  // namespace korvane
