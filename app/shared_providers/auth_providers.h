#pragma once

// authProvider and appLockProvider, kept alive for the whole run. Until the
// session storage and the PIN store exist they hold the in-memory stand-ins
// of features/auth (signed out at every start, no PIN).

#include "core/state/provider_scope.h"
#include "features/auth/presentation/app_lock_notifier.h"
#include "features/auth/presentation/auth_notifier.h"

namespace korvane {

extern const Provider<AuthNotifier> authProvider;
extern const Provider<AppLockNotifier> appLockProvider;

}  // namespace korvane
