#pragma once

// Network connectivity: the current connection kinds and their changes, from
// QNetworkInformation's reachability.

#include <QNetworkInformation>
#include <QStringList>

#include "platform/engine.h"

namespace korvane::host {

// The connection kinds of one reading; empty when the platform cannot tell
// (no reading).
QStringList connectivityReading(QNetworkInformation::Reachability reachability,
                                QNetworkInformation::TransportMedium medium);

void registerConnectivityPlugin(PluginRegistrar* registrar);

}  // namespace korvane::host
