#pragma once

// For tests whose executable links the server stand-in: a provider scope
// whose API client reaches the stand-in, signed in, and records on the
// stand-in as if another device had pushed them.
//
//   signInToStandin(scope, server, folder.path());   // before the client is first read
//   putPushedRecord(server, "workshops", "w1", {{"project_id", "p1"}});

#include <QJsonObject>
#include <QString>

#include <string>

#include "core/network/network_providers.h"
#include "core/state/provider_scope.h"
#include "network/network_test_support.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane::test {

// A stand-in on a free port of 127.0.0.1 that knows the user "u-7".
struct RunningStandin {
  RunningStandin() {
    server.addUser({"u-7", "rana", "kalimat-sirr", "رنا", "admin"});
    server.start();
  }
  standin::StandinServer server;
};

// The session lives in memory (no secure store); `userId` must be a user of the server.
inline void signInToStandin(ProviderScope& scope, standin::StandinServer& server, const QString& supportFolder,
                            const std::string& userId = "u-7") {
  scope.overrideWithValue(channelRegistryProvider, nullptr);
  scope.overrideWithValue(appSupportFolderProvider, supportFolder);
  scope.overrideWithValue(apiConfigProvider, ApiConfig::forServer(QString::fromStdString(server.serverAddress())));
  run(scope.read(sessionStorageProvider).saveAccessToken(QString::fromStdString(server.issueToken(userId))));
}

inline void putPushedRecord(standin::StandinServer& server, const char* entity, const QString& id, QJsonObject payload,
                            bool deleted = false) {
  payload.insert(QStringLiteral("id"), id);
  server.syncRecords().put(entity, id.toStdString(), payload, deleted);
}

}  // namespace korvane::test
