#pragma once

// The secure key-value store: the system's keychain through QtKeychain, under
// the service "korvane", never falling back to storing in the clear.

#include "platform/engine.h"

namespace korvane::host {

inline const QString kSecureStorageService = QStringLiteral("korvane");

void registerSecureStoragePlugin(PluginRegistrar* registrar);

}  // namespace korvane::host
