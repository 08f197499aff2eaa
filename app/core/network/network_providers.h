#pragma once

// sessionStorageProvider and apiClientProvider, kept alive for the whole run:
//   ApiClient& api = scope.read(apiClientProvider);
// The session store reaches the host's secure-storage channel through the
// channel source set here (none set: no channels, so the store probes, fails
// and keeps the session in memory).

#include <QString>

#include <functional>
#include <optional>

#include "core/network/api_client.h"
#include "core/network/api_config.h"
#include "core/network/session_storage.h"
#include "core/state/provider_scope.h"

namespace korvane {

namespace host {
class MethodChannelRegistry;
}

extern const Provider<SessionStorage> sessionStorageProvider;
extern const Provider<ApiClient> apiClientProvider;

// Where sessionStorageProvider finds the host's channels.
void setNetworkChannelSource(std::function<host::MethodChannelRegistry*(ProviderScope&)> source);
// The application-support folder of the session store (empty: the platform's).
void setAppSupportFolderOverride(const QString& folder);
// Points apiClientProvider at another server for the rest of the run (tests
// and tools); none restores the build's server.
void setApiConfigOverride(std::optional<ApiConfig> config);

}  // namespace korvane
