/*
 * Holds a registry pointer that starts null, so a reader checks it before use.
 */
#include "core/network/channel_registry_provider.h"

namespace korvane {

const Provider<host::MethodChannelRegistry*> channelRegistryProvider{
    "channelRegistryProvider", [](ProviderRef&) { return std::make_unique<host::MethodChannelRegistry*>(nullptr); }};

}  // namespace korvane
