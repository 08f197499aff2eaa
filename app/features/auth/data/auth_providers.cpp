/*
 * Wires the sign-in and PIN-lock objects together from the provider scope. The repository and the
 * two use cases are rebuilt when what they were made from is rebuilt, each link following the one
 * before it. The sign-in notifier instead looks its helpers up at each call, so it can stay while
 * they are replaced. The scope must outlive the lookup functions made here, since they keep a
 * plain pointer to it.
 */
#include "features/auth/data/auth_providers.h"

#include <algorithm>
#include <vector>

#include "core/network/network_providers.h"
#include "features/auth/data/app_lock_notifier_impl.h"
#include "features/auth/data/auth_notifier_impl.h"
#include "features/auth/data/auth_repository_impl.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "shared_providers/platform_providers.h"
#include "shared_providers/sync_idle_waiter_provider.h"

namespace korvane {

namespace {

// Rebuilds `self` when one of the providers it was made from is rebuilt.
template <typename T>
void followRebuildsOf(ProviderRef& ref, const Provider<T>& self, std::vector<const void*> sources) {
  // Sources are matched by the address of the provider object, not by name. The chain from the API
  // client through the repository to the use cases relies on invalidate() announcing `self` in
  // turn.
  ProviderScope& scope = ref.scope();
  // The list is copied into the lambda because it is used long after this call returns; `self` is
  // held by reference and must be one of the lasting provider constants.
  auto connection =
      QObject::connect(&scope, &ProviderScope::invalidated, &scope, [&scope, &self, sources](const void* which) {
        if (std::find(sources.begin(), sources.end(), which) != sources.end()) scope.invalidate(self);
      });
  // Without this, each rebuild would leave its old connection behind and add another.
  ref.onDispose([connection] { QObject::disconnect(connection); });
}

}  // namespace

const Provider<AppLockStorage> appLockStorageProvider{
    "appLockStorageProvider",
    [](ProviderRef& ref) { return std::make_unique<AppLockStorage>(ref.scope().read(channelRegistryProvider)); }};

const Provider<AuthRepository> authRepositoryProvider{
    "authRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<AuthRepository> {
      ProviderScope& scope = ref.scope();
      // The repository is made from the values of these three, so it has to be made anew when one
      // of them is replaced.
      followRebuildsOf(ref, authRepositoryProvider, {&apiClientProvider, &sessionStorageProvider, &databaseProvider});
      return std::make_unique<AuthRepositoryImpl>(
          AuthRemoteDataSource(scope.read(apiClientProvider)), scope.read(sessionStorageProvider),
          scope.read(databaseProvider), SyncStateStore(appSupportFolder(scope)), scope.read(syncIdleWaiterProvider),
          scope.read(appLockStorageProvider));
    }};

const Provider<LoginUsecase> loginUsecaseProvider{
    "loginUsecaseProvider", [](ProviderRef& ref) {
      // The use case is built around the repository it reads here, so it must not outlast that
      // one's rebuild.
      followRebuildsOf(ref, loginUsecaseProvider, {&authRepositoryProvider});
      return std::make_unique<LoginUsecase>(ref.scope().read(authRepositoryProvider));
    }};

const Provider<LogoutUsecase> logoutUsecaseProvider{
    "logoutUsecaseProvider", [](ProviderRef& ref) {
      followRebuildsOf(ref, logoutUsecaseProvider, {&authRepositoryProvider});
      return std::make_unique<LogoutUsecase>(ref.scope().read(authRepositoryProvider));
    }};

const Provider<AuthNotifier> authProvider{
    "authProvider", [](ProviderRef& ref) -> std::unique_ptr<AuthNotifier> {
      ProviderScope* scope = &ref.scope();
      // The lookups run at call time, not now. A use case or repository rebuilt later is therefore
      // picked up by the next login or logout without touching this notifier.
      return std::make_unique<AuthNotifierImpl>(AuthNotifierImpl::Services{
          scope->read(apiClientProvider),
          [scope]() -> AuthRepository& { return scope->read(authRepositoryProvider); },
          [scope]() -> LoginUsecase& { return scope->read(loginUsecaseProvider); },
          [scope]() -> LogoutUsecase& { return scope->read(logoutUsecaseProvider); },
          [scope]() -> const AppLockStorage& { return scope->read(appLockStorageProvider); },
          [scope] { scope->invalidate(appLockProvider); },
      });
    }};

// Invalidating this provider replaces only the notifier. The storage has its own provider, so its
// choice of store and its in-memory entries carry over, and the new notifier reads from them
// whether a PIN is left.
const Provider<AppLockNotifier> appLockProvider{
    "appLockProvider", [](ProviderRef& ref) -> std::unique_ptr<AppLockNotifier> {
      ProviderScope& scope = ref.scope();
      return std::make_unique<AppLockNotifierImpl>(scope.read(appLockStorageProvider), scope.read(appLifecycleProvider),
                                                   *scope.read(clockProvider));
    }};

// Pages get functions rather than references, so that after a logout has rebuilt the lock, the
// next call reaches the new notifier.
AuthPageServices authPageServices(ProviderScope& scope) {
  ProviderScope* s = &scope;
  return AuthPageServices{
      [s]() -> AuthNotifier& { return s->read(authProvider); },
      [s]() -> AppLockNotifier& { return s->read(appLockProvider); },
      [s]() -> const AppLockStorage& { return s->read(appLockStorageProvider); },
      [s]() -> const Clock& { return *s->read(clockProvider); },
  };
}

}  // namespace korvane
