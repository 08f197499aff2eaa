/*
 * Wires up the server connection: the client is built from the session storage and the
 * configuration, and the storage from the channel registry and the support folder. Each dependency
 * is read through the scope, which is where overrides take effect.
 */
#include "core/network/network_providers.h"

#include <QStandardPaths>

#include "core/network/channel_registry_provider.h"

namespace korvane {

const Provider<ApiConfig> apiConfigProvider{
    "apiConfigProvider", [](ProviderRef&) { return std::make_unique<ApiConfig>(ApiConfig::fromBuild()); }};

const Provider<QString> appSupportFolderProvider{"appSupportFolderProvider",
                                                 [](ProviderRef&) { return std::make_unique<QString>(); }};

QString appSupportFolder(ProviderScope& scope) {
  const QString folder = scope.read(appSupportFolderProvider);
  return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
}

const Provider<SessionStorage> sessionStorageProvider{
    "sessionStorageProvider", [](ProviderRef& ref) {
      // The registry may be null here and is handed on as it is.
      host::MethodChannelRegistry* channels = ref.scope().read(channelRegistryProvider);
      return std::unique_ptr<SessionStorage>(
          std::make_unique<SecureSessionStorage>(channels, appSupportFolder(ref.scope())));
    }};

const Provider<ApiClient> apiClientProvider{"apiClientProvider", [](ProviderRef& ref) {
                                              SessionStorage& storage = ref.scope().read(sessionStorageProvider);
                                              auto client = std::make_unique<ApiClient>(
                                                  storage, ref.scope().read(apiConfigProvider));
                                              // The pointer is taken before the client is
                                              // returned, since the local gives up ownership then.
                                              // It stays usable in the dispose hook only if that
                                              // hook runs before the client is destroyed.
                                              ApiClient* raw = client.get();
                                              ref.onDispose([raw] { raw->close(); });
                                              return client;
                                            }};

}  // namespace korvane
