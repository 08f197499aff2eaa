#pragma once

// A scope whose providers reach the server stand-in (with the project read
// models installed, signed in) and a database file in a temporary folder.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "core/database/app_database.h"
#include "core/network/network_providers.h"
#include "features/projects/data/project_server_figures.h"
#include "features/sync/data/server_figures_refresh_provider.h"
#include "network/network_test_support.h"
#include "server_standin/project_read_models.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "support/event_loop.h"

namespace korvane::test {

class ProjectServerTest : public StandinTest {
 protected:
  ProjectServerTest() : book(standin::installProjectReadModels(server)) {
    // All overrides precede the sign-in below, which is the first read from the scope.
    scope.overrideWithValue(channelRegistryProvider, nullptr);
    scope.overrideWithValue(appSupportFolderProvider, folder.path());
    scope.overrideWithValue(apiConfigProvider, config());
    scope.overrideWithValue(databaseFilePathProvider, folder.filePath("korvane.sqlite"));
    run(scope.read(sessionStorageProvider).saveAccessToken(QString::fromStdString(server.issueToken("u-7"))));
  }

  ProjectsRemoteDataSource& source() { return scope.read(projectsRemoteDataSourceProvider); }
  std::size_t summaryRequests() const { return server.requestsTo("GET", "/projects").size(); }
  std::size_t breakdownRequests(const std::string& id) const {
    return server.requestsTo("GET", "/projects/" + id + "/expense-breakdown").size();
  }
  void scriptSummaries(const QJsonValue& body, int times = 1, std::chrono::milliseconds delay = {}) {
    server.script("GET", "/projects", standin::ScriptedAnswer{standin::StandinResponse::json(200, body), delay, times});
  }
  // A local project; `pushed` gives it the server id the first push acknowledges.
  void seedProject(const QString& id, bool pushed, const QString& status = QStringLiteral("نشط")) {
    const QDateTime now = QDateTime::currentDateTime();
    await(scope.read(databaseProvider).transaction([=](Tx& tx) {
      auto row = ProjectsTableCompanion::insert({.id = id,
                                                 .name = QStringLiteral("برج الياسمين"),
                                                 .type = QStringLiteral("هيكل وإكساء"),
                                                 .status = status,
                                                 .createdAt = now,
                                                 .updatedAt = now});
      if (pushed) row.serverId = QStringLiteral("srv-") + id;
      tx.insert(row);
    }));
  }
  void markPushed(const QString& id) {
    await(scope.read(databaseProvider).transaction([=, this](Tx& tx) {
      // Carries only the key and the server id, in the same srv- form that seedProject uses for a
      // pushed project.
      ProjectsTableCompanion ack;
      ack.id = id;
      ack.serverId = QStringLiteral("srv-") + id;
      scope.read(projectsDaoProvider).get().updateProject(tx, ack);
    }));
  }
  // True after a failure too, so a test that needs a value must check for it separately.
  template <typename T>
  static bool settled(const ServerFigure<T>& figure) {
    return !figure.state().isLoading();
  }

  // Members are destroyed in reverse order, so the scope goes while the folder with its database
  // file still exists.
  QTemporaryDir folder;
  std::shared_ptr<standin::ProjectRecordBook> book;
  ProviderScope scope;
};

}  // namespace korvane::test
