#pragma once

// Local authentication: not available on this system.

#include "platform/engine.h"

namespace korvane::host {

void registerLocalAuthPlugin(PluginRegistrar* registrar);

}  // namespace korvane::host
