/*
 * Passes each plugin the registrar that the engine returns for that plugin's name, and the plugin
 * then adds its own channels. The engine pointer is used unchecked, so it must not be null.
 */
#include "plugin_registrant.h"

#include "host_api/native_channels.h"
#include "plugins/connectivity_plugin.h"
#include "plugins/file_selector_plugin.h"
#include "plugins/local_auth_plugin.h"
#include "plugins/secure_storage_plugin.h"

namespace korvane::host {

void registerNativePlugins(Engine* engine) {
  registerConnectivityPlugin(engine->registrarForPlugin(channels::kConnectivityPlugin));
  registerFileSelectorPlugin(engine->registrarForPlugin(channels::kFileSelectorPlugin));
  registerSecureStoragePlugin(engine->registrarForPlugin(channels::kSecureStoragePlugin));
  registerLocalAuthPlugin(engine->registrarForPlugin(channels::kLocalAuthPlugin));
}

}  // namespace korvane::host
