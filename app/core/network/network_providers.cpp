#include "core/network/network_providers.h"

#include <QStandardPaths>

namespace korvane {
namespace {

std::function<host::MethodChannelRegistry*(ProviderScope&)>& channelSource() {
  static std::function<host::MethodChannelRegistry*(ProviderScope&)> source;
  return source;
}

QString& appSupportFolderOverride() {
  static QString folder;
  return folder;
}

std::optional<ApiConfig>& apiConfigOverride() {
  static std::optional<ApiConfig> config;
  return config;
}

}  // namespace

void setNetworkChannelSource(std::function<host::MethodChannelRegistry*(ProviderScope&)> source) {
  channelSource() = std::move(source);
}

void setAppSupportFolderOverride(const QString& folder) { appSupportFolderOverride() = folder; }

void setApiConfigOverride(std::optional<ApiConfig> config) { apiConfigOverride() = std::move(config); }

const Provider<SessionStorage> sessionStorageProvider{
    "sessionStorageProvider", [](ProviderRef& ref) {
      host::MethodChannelRegistry* channels = channelSource() ? channelSource()(ref.scope()) : nullptr;
      const QString folder = appSupportFolderOverride().isEmpty()
                                 ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                 : appSupportFolderOverride();
      return std::unique_ptr<SessionStorage>(std::make_unique<SecureSessionStorage>(channels, folder));
    }};

const Provider<ApiClient> apiClientProvider{
    "apiClientProvider", [](ProviderRef& ref) {
      SessionStorage& storage = ref.scope().read(sessionStorageProvider);
      auto client =
          std::make_unique<ApiClient>(storage, apiConfigOverride() ? *apiConfigOverride() : ApiConfig::fromBuild());
      ApiClient* raw = client.get();
      ref.onDispose([raw] { raw->close(); });
      return client;
    }};

}  // namespace korvane
