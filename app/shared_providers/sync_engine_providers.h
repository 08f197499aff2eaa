#pragma once

// The sync engine and its state store in the application-wide scope, kept
// alive for the whole run:
//   SyncEngine& engine = scope.read(syncEngineProvider);
// The engine's reports end when the scope disposes it.

#include "core/state/provider_scope.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_state_store.h"

namespace korvane {

// A store in the application-support folder of appSupportFolderProvider.
extern const Provider<SyncStateStore> syncStateStoreProvider;
// Over databaseProvider, apiClientProvider, sessionStorageProvider and syncStateStoreProvider.
extern const Provider<SyncEngine> syncEngineProvider;

// Ties the engine to the sign-in session, for the composition root, before
// anything is read: through syncIdleWaiterProvider the different-user wipe
// waits until no cycle of the engine runs, and a sign-out ends the engine's
// session, so a cycle still in flight aborts its requests and writes nothing
// more. (A session the server ends stops the engine's cycle in any scope.)
void tieSyncEngineToSession(ProviderScope& scope);

}  // namespace korvane
