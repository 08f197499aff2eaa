#pragma once

// The four native plugins as the application reaches them through the channel
// registry (method_channels.h): channel names, methods, argument keys, answers
// and error codes. Tests register fakes under the same names.

#include <QString>

namespace korvane::host::channels {

// ---- Network connectivity -------------------------------------------------
// Method channel kConnectivity, method kConnectivityCheck (no arguments):
// answers the current connection kinds as a QStringList. Event channel
// kConnectivityChanges: every change as such a list. The kind "none" means no
// connection. Without a platform backend the check fails with kNotAvailable
// and the event channel sends nothing.
inline const QString kConnectivity = QStringLiteral("korvane/connectivity");
inline const QString kConnectivityChanges = QStringLiteral("korvane/connectivity_status");
inline const QString kConnectivityCheck = QStringLiteral("check");
inline const QString kConnectionNone = QStringLiteral("none");
inline const QString kConnectionWifi = QStringLiteral("wifi");
inline const QString kConnectionEthernet = QStringLiteral("ethernet");
inline const QString kConnectionMobile = QStringLiteral("mobile");
inline const QString kConnectionBluetooth = QStringLiteral("bluetooth");
inline const QString kConnectionOther = QStringLiteral("other");

// ---- File save dialog -----------------------------------------------------
// Method kGetSavePath with kArgAcceptedTypeGroups (a list holding one map of
// kArgTypeGroupLabel: text and kArgTypeGroupExtensions: list of extensions
// without dot) and kArgSuggestedName (text). Answers the chosen path (text),
// or a null QVariant when the user cancels.
inline const QString kFileSelector = QStringLiteral("korvane/file_selector");
inline const QString kGetSavePath = QStringLiteral("getSavePath");
inline const QString kArgAcceptedTypeGroups = QStringLiteral("acceptedTypeGroups");
inline const QString kArgTypeGroupLabel = QStringLiteral("label");
inline const QString kArgTypeGroupExtensions = QStringLiteral("extensions");
inline const QString kArgSuggestedName = QStringLiteral("suggestedName");

// ---- Secure key-value store -----------------------------------------------
// kSecureRead {kArgKey} answers the text or a null QVariant when there is no
// entry; kSecureWrite {kArgKey, kArgValue} and kSecureDelete {kArgKey} answer
// a null QVariant (deleting a missing entry succeeds). A store that cannot be
// reached fails with kSecureStorageError.
inline const QString kSecureStorage = QStringLiteral("korvane/secure_storage");
inline const QString kSecureRead = QStringLiteral("read");
inline const QString kSecureWrite = QStringLiteral("write");
inline const QString kSecureDelete = QStringLiteral("delete");
inline const QString kArgKey = QStringLiteral("key");
inline const QString kArgValue = QStringLiteral("value");

// ---- Local authentication -------------------------------------------------
// kIsDeviceSupported answers a bool, kGetAvailableBiometrics a QStringList,
// kAuthenticate (kArgLocalizedReason, ...) a bool or an error. Here it is not
// available: false, an empty list, and kNotAvailable.
inline const QString kLocalAuth = QStringLiteral("korvane/local_auth");
inline const QString kIsDeviceSupported = QStringLiteral("isDeviceSupported");
inline const QString kGetAvailableBiometrics = QStringLiteral("getAvailableBiometrics");
inline const QString kAuthenticate = QStringLiteral("authenticate");
inline const QString kArgLocalizedReason = QStringLiteral("localizedReason");

// ---- Error codes ------------------------------------------------------------
inline const QString kNotAvailable = QStringLiteral("NOT_AVAILABLE");
inline const QString kInvalidArguments = QStringLiteral("INVALID_ARGUMENTS");
inline const QString kSecureStorageError = QStringLiteral("SECURE_STORAGE_ERROR");

// ---- Plugin names, in the order the host registers them --------------------
inline const QString kConnectivityPlugin = QStringLiteral("ConnectivityPlugin");
inline const QString kFileSelectorPlugin = QStringLiteral("FileSelectorPlugin");
inline const QString kSecureStoragePlugin = QStringLiteral("SecureStoragePlugin");
inline const QString kLocalAuthPlugin = QStringLiteral("LocalAuthPlugin");

}  // namespace korvane::host::channels
