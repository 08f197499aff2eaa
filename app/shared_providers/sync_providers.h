#pragma once

// syncSchedulerProvider (never disposed once created) and
// syncRejectedMessagesProvider: the seams that the sync engine fills. Until
// then the scheduler follows the sign-in state but runs no cycle, and no
// rejected message is ever published.

#include "core/state/provider_scope.h"
#include "features/sync/domain/sync_scheduler.h"

namespace korvane {

extern const Provider<SyncScheduler> syncSchedulerProvider;
extern const Provider<SyncRejectedMessages> syncRejectedMessagesProvider;

}  // namespace korvane
