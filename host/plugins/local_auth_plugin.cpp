/*
 * Answers the local authentication methods with fixed results and asks the system nothing. Support
 * is reported as false and the biometrics list is empty, both as successes, whereas an actual
 * authentication request fails with the not-available code.
 */
#include "plugins/local_auth_plugin.h"

#include <QStringList>

#include "host_api/native_channels.h"

namespace korvane::host {

void registerLocalAuthPlugin(PluginRegistrar* registrar) {
  MethodChannel channel;
  channel.setMethod(channels::kIsDeviceSupported,
                    [](const ChannelArguments&) { return MethodChannel::succeeded(false); });
  channel.setMethod(channels::kGetAvailableBiometrics,
                    [](const ChannelArguments&) { return MethodChannel::succeeded(QStringList()); });
  channel.setMethod(channels::kAuthenticate, [](const ChannelArguments&) {
    return MethodChannel::failed(channels::kNotAvailable, QStringLiteral("local authentication is not available"));
  });
  registrar->messenger->registerChannel(channels::kLocalAuth, std::move(channel));
}

}  // namespace korvane::host
