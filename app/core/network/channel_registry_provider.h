#pragma once

// The host's channel registry (host_api/method_channels.h): how the features
// reach the native plugins (secure store, connectivity, save dialog; the
// channel names are in host_api/native_channels.h). KorvaneApp installs the
// registry that the host hands to the entry point; it is null when the
// application was built without one (then every plugin is missing).
//
//   host::MethodChannelRegistry* channels = scope.read(channelRegistryProvider);
//   if (channels) channels->invoke(host::channels::kSecureStorage, ...);

#include "core/state/provider_scope.h"
#include "host_api/method_channels.h"

namespace korvane {

extern const Provider<host::MethodChannelRegistry*> channelRegistryProvider;

}  // namespace korvane
