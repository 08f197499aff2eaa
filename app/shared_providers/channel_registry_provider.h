#pragma once

// channelRegistryProvider, declared beside the network providers that read it
// (core/network/channel_registry_provider.h).

#include "core/network/channel_registry_provider.h"
