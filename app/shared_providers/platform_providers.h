#pragma once

// Where "now" comes from and the application's lifecycle, kept alive for the
// whole run. Tests set the time with a ManualClock:
//   scope.overrideWithValue(clockProvider, &manualClock);
// and report lifecycle states with scope.read(appLifecycleProvider).report(...).

#include "core/state/provider_scope.h"
#include "core/utils/app_lifecycle.h"
#include "core/utils/clock.h"

namespace korvane {

// The computer's clock unless overridden; the clock outlives the scope.
extern const Provider<const Clock*> clockProvider;
// Fed by the root component from its window.
extern const Provider<AppLifecycle> appLifecycleProvider;

}  // namespace korvane
