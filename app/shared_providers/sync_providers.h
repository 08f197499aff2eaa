#pragma once

// syncSchedulerProvider (never disposed once created) and
// syncRejectedMessagesProvider. Until the sync engine exists they hold the
// in-memory stand-ins of features/sync.

#include "core/state/provider_scope.h"
#include "features/sync/presentation/sync_seams.h"

namespace korvane {

extern const Provider<SyncScheduler> syncSchedulerProvider;
extern const Provider<SyncRejectedMessages> syncRejectedMessagesProvider;

}  // namespace korvane
