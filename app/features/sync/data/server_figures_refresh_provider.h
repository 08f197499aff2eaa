#pragma once

// serverFiguresRefreshProvider (kept alive): the one "fetch the server's
// figures again" trigger of the application. The sync side fires it after
// each cycle whose report has no error and counts something applied, stale,
// pulled or recalculated; every server-figure notifier listens to it.

#include "core/state/provider_scope.h"
#include "core/state/refresh_trigger.h"

namespace korvane {

extern const Provider<RefreshTrigger> serverFiguresRefreshProvider;

}  // namespace korvane
