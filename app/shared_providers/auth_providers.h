#pragma once

// authProvider and appLockProvider, kept alive for the whole run. They are
// the seams that the sign-in and PIN-lock features fill; until then they hold
// minimal defaults: no stored session (signed out at every start, after one
// turn of the event loop, as a storage read would answer) and no PIN.
// Tests install fakes with ProviderScope::overrideProvider.

#include "core/state/provider_scope.h"
#include "features/auth/domain/app_lock_notifier.h"
#include "features/auth/domain/auth_notifier.h"

namespace korvane {

extern const Provider<AuthNotifier> authProvider;
extern const Provider<AppLockNotifier> appLockProvider;

}  // namespace korvane
