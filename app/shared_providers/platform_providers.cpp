/*
 * Hands out the clock as a pointer to the shared systemClock(), which the provider does not own,
 * and an AppLifecycle that it does.
 */
#include "shared_providers/platform_providers.h"

namespace korvane {

const Provider<const Clock*> clockProvider{"clockProvider",
                                           [](ProviderRef&) { return std::make_unique<const Clock*>(&systemClock()); }};

const Provider<AppLifecycle> appLifecycleProvider{"appLifecycleProvider",
                                                  [](ProviderRef&) { return std::make_unique<AppLifecycle>(); }};

}  // namespace korvane
