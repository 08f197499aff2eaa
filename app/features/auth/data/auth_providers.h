#pragma once

// Sign-in and the PIN lock, all kept alive for the whole run:
//   AuthNotifier& auth = scope.read(authProvider);        // the sign-in state
//   AppLockNotifier& lock = scope.read(appLockProvider);  // the PIN lock
// authProvider is built once and never rebuilt (the router connects to it
// once); logout and the sign-in of another user rebuild appLockProvider.
// Tests install fakes with ProviderScope::overrideProvider, or run the real
// ones against the server stand-in with apiConfigProvider, channelRegistryProvider,
// databaseFilePathProvider, appSupportFolderProvider and clockProvider overridden.

#include "core/state/provider_scope.h"
#include "features/auth/data/app_lock_storage.h"
#include "features/auth/domain/app_lock_notifier.h"
#include "features/auth/domain/auth_notifier.h"
#include "features/auth/domain/auth_page_services.h"
#include "features/auth/domain/auth_usecases.h"

namespace korvane {

extern const Provider<AppLockStorage> appLockStorageProvider;
extern const Provider<AuthRepository> authRepositoryProvider;
extern const Provider<LoginUsecase> loginUsecaseProvider;
extern const Provider<LogoutUsecase> logoutUsecaseProvider;
extern const Provider<AuthNotifier> authProvider;
extern const Provider<AppLockNotifier> appLockProvider;

// What the login, set-up and lock pages use, from this scope.
AuthPageServices authPageServices(ProviderScope& scope);

}  // namespace korvane
