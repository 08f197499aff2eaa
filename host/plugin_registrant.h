#pragma once

#include "platform/engine.h"

namespace korvane::host {

// Registers the four native plugins with the engine, in this order: network
// connectivity, the file save dialog, the secure key-value store and local
// authentication.
void registerNativePlugins(Engine* engine);

}  // namespace korvane::host
