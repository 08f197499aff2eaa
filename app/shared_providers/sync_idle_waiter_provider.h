#pragma once

// syncIdleWaiterProvider: the sync engine's "no cycle is running" hook, which
// the sign-in of another user awaits before it wipes the local data. Until
// the sync engine fills it, it completes at once.

#include "core/state/provider_scope.h"
#include "core/sync/sync_idle_waiter.h"

namespace korvane {

extern const Provider<SyncIdleWaiter> syncIdleWaiterProvider;

}  // namespace korvane
