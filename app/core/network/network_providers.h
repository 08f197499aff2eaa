#pragma once

// The server connection's providers, kept alive for the whole run:
//   ApiClient& api = scope.read(apiClientProvider);
// Tests point them elsewhere with the scope's overrides: apiConfigProvider at a
// stand-in on 127.0.0.1, appSupportFolderProvider at a temporary folder, and
// channelRegistryProvider at fake channels.

#include <QString>

#include "core/network/api_client.h"
#include "core/network/api_config.h"
#include "core/network/session_storage.h"
#include "core/state/provider_scope.h"

namespace korvane {

// The server of this build (ApiConfig::fromBuild).
extern const Provider<ApiConfig> apiConfigProvider;
// The application-support folder (the platform's when empty).
extern const Provider<QString> appSupportFolderProvider;
extern const Provider<SessionStorage> sessionStorageProvider;
extern const Provider<ApiClient> apiClientProvider;

// The application-support folder that appSupportFolderProvider names, or the platform's.
QString appSupportFolder(ProviderScope& scope);

}  // namespace korvane
