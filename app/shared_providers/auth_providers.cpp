#include "shared_providers/auth_providers.h"

#include "features/auth/presentation/in_memory_auth.h"

namespace korvane {

const Provider<AuthNotifier> authProvider{"authProvider", [](ProviderRef& ref) {
                                            auto notifier = std::make_unique<InMemoryAuthNotifier>();
                                            ProviderScope* scope = &ref.scope();
                                            // Signing out deletes the PIN, so the lock is built anew.
                                            notifier->setAfterLogout([scope] { scope->invalidate(appLockProvider); });
                                            return std::unique_ptr<AuthNotifier>(std::move(notifier));
                                          }};

const Provider<AppLockNotifier> appLockProvider{
    "appLockProvider",
    [](ProviderRef&) { return std::unique_ptr<AppLockNotifier>(std::make_unique<InMemoryAppLockNotifier>()); }};

}  // namespace korvane
