#pragma once

// For tests of the server figures (their executable links the stand-in): a
// provider scope whose API client reaches the server stand-in (signed in),
// over a database file in a temporary folder, with sync reports the test
// sends in place of the sync engine's.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "core/database/app_database.h"
#include "database/database_test_util.h"
#include "network/network_test_support.h"
#include "shared_providers/database_providers.h"
#include "support/event_loop.h"
#include "support/reporting_sync_runner.h"
#include "support/standin_session.h"

namespace korvane::test {

class ServerFiguresTest : public StandinTest {
 protected:
  ServerFiguresTest() {
    signInToStandin(scope, server, folder.path());
    scope.overrideWithValue(databaseFilePathProvider, folder.filePath("korvane.sqlite"));
    reports.install(scope);
    await(db().transaction([](Tx& tx) { tx.insert(projectInsert(QStringLiteral("p1"))); }));
  }
  ~ServerFiguresTest() override {
    settle();
    scopeOwner.reset();
  }

  AppDatabase& db() { return scope.read(databaseProvider); }
  std::size_t requests(const std::string& path) const { return server.requestsTo("GET", path).size(); }
  void script(const std::string& path, const QJsonValue& body, int times = 1) {
    server.script("GET", path, standin::ScriptedAnswer{standin::StandinResponse::json(200, body), {}, times});
  }
  void scriptFailure(const std::string& path) {
    server.script("GET", path, standin::ScriptedAnswer{standin::StandinResponse::error(500, "SERVER_ERROR", "boom")});
  }
  // A record another device has pushed.
  void putOnServer(const char* entity, const QString& id, QJsonObject payload, bool deleted = false) {
    putPushedRecord(server, entity, id, std::move(payload), deleted);
  }
  template <typename N>
  static bool waitSettled(const N& notifier) {
    return QTest::qWaitFor([&] { return !notifier.state().isLoading(); }, 10000);
  }

  QTemporaryDir folder;
  SyncReports reports;
  // Gone before the stand-in: pages and providers may still hold requests.
  std::unique_ptr<ProviderScope> scopeOwner = std::make_unique<ProviderScope>();
  ProviderScope& scope = *scopeOwner;
};

}  // namespace korvane::test
