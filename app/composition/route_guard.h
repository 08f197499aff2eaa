#pragma once

// The access guard: where a navigation to `location` must go instead, given
// the sign-in state and the PIN-lock state at that moment, or none to show
// the requested page. Pure: it reads nothing else and changes nothing.

#include <QString>

#include <optional>

#include "core/state/async_value.h"
#include "features/auth/domain/app_lock_state.h"
#include "features/auth/domain/auth_status.h"

namespace korvane {

std::optional<QString> routeRedirect(const QString& location, const AsyncValue<AuthStatus>& auth, AppLockState lock);

}  // namespace korvane
