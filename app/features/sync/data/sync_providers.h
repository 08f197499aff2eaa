#pragma once

// The sync machinery and its live state in the application-wide scope. All
// are created on first read and kept for the run:
//   scope.read(syncSchedulerProvider);                 // cycles while signed in
//   scope.read(pendingSyncCountProvider).state();      // outbox rows of every status
//   scope.read(connectionMonitorProvider).state();     // online / offline
// Server figures refetch after a cycle that changed something:
//   m_refresh = listenForServerFigureRefresh(scope, [this] { reload(); });
// Tests replace syncCycleRunnerProvider with a scripted runner and
// periodicTimerFactoryProvider with a timer they drive.

#include <functional>
#include <vector>

#include "core/state/provider_scope.h"
#include "core/sync/periodic_timer.h"
#include "core/sync/sync_cycle_runner.h"
#include "core/sync/sync_pending.h"
#include "core/sync/sync_rejected_messages.h"
#include "core/sync/sync_scheduler.h"
#include "core/sync/sync_status.h"
#include "shared_providers/stream_value.h"

namespace korvane {

// The engine as the rest of the application drives it.
extern const Provider<SyncCycleRunner> syncCycleRunnerProvider;
// How the scheduler gets its 45-second timer.
extern const Provider<PeriodicTimerFactory> periodicTimerFactoryProvider;

// Follows the sign-in state: started (and the option lists refreshed) when
// signed in, stopped otherwise; disposed with the scope.
extern const Provider<SyncScheduler> syncSchedulerProvider;
extern const Provider<ConnectionMonitor> connectionMonitorProvider;

extern const Provider<SyncReports> syncReportsProvider;
extern const Provider<SyncRejectedMessages> syncRejectedMessagesProvider;

// Every outbox row, oldest first; its index per row and its length.
extern const Provider<StreamValue<std::vector<PendingSyncOperation>>> pendingOperationsProvider;
extern const Provider<PendingSyncIndexNotifier> pendingSyncIndexProvider;
extern const Provider<ListCount<PendingSyncOperation>> pendingSyncCountProvider;
// The failed outbox rows, newest first; and how many there are.
extern const Provider<StreamValue<std::vector<SyncProblem>>> syncProblemsProvider;
extern const Provider<ListCount<SyncProblem>> syncProblemsCountProvider;

// The one refresh rule of the server figures: `refresh` runs after every
// cycle for which refreshesServerFigures() holds, until the subscription ends.
[[nodiscard]] Subscription listenForServerFigureRefresh(ProviderScope& scope, std::function<void()> refresh);

}  // namespace korvane
