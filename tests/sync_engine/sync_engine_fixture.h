/*
 * Wires a sync engine to a temporary database, a real HTTP client and a local server, so that a
 * test can save locally, run one cycle and compare both ends. The constructor starts the server
 * because SetUp needs its address for the client's configuration; SetUp then builds the database,
 * client and state store before the engine that uses them, and signs in last. Local saves pass
 * through write() and lookups through read(), both of which wait for the database to answer. After
 * cycle(), outbox() and project() show the local side and remote() the server's.
 */
#pragma once

// A sync engine over a database on a temporary file, the real API client and
// the server stand-in on a free port of its own, with a signed-in session;
// and local saves that queue their outbox rows as the repositories do.

#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <optional>

#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"
#include "core/network/api_client.h"
#include "core/network/session_storage.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_state_store.h"
#include "network/network_test_support.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"
#include "support/event_loop.h"
#include "support/server_records.h"
#include "support/temp_dir.h"

namespace korvane::test {

class SyncEngineTest : public TempDirTest {
 protected:
  SyncEngineTest() {
    server.addUser({"u-7", "rana", "kalimat-sirr", "رنا", "admin"});
    server.start();
  }

  void SetUp() override {
    db = std::make_unique<AppDatabase>(path(QStringLiteral("korvane.db")));
    ApiConfig config = ApiConfig::forServer(QString::fromStdString(server.serverAddress()));
    config.idleTimeout = m_idleTimeout;
    api = std::make_unique<ApiClient>(session, config);
    state = std::make_unique<SyncStateStore>(m_dir.path());
    engine = std::make_unique<SyncEngine>(*api, *db, session, *state);
    signIn();
  }

  // The engine goes first because it was built on the client, the database and the state store,
  // and then the client. The database is closed while its object still exists.
  void TearDown() override {
    engine.reset();
    api.reset();
    db->close();
  }

  // The token must be issued for the user id added in the constructor, and the stored credentials
  // must match that same user. Note that the password is passed before the user name.
  void signIn() {
    run(session.saveAccessToken(QString::fromStdString(server.issueToken("u-7"))));
    run(session.saveCredentials(QStringLiteral("kalimat-sirr"), QStringLiteral("rana")));
  }

  // A cycle that must run (none was running).
  SyncCycleReport cycle() {
    // An empty optional means the engine ran nothing. Throwing here fails the test at once instead
    // of letting it check a report that does not exist.
    std::optional<SyncCycleReport> report = run(engine->runCycle());
    if (!report) throw std::runtime_error("the cycle did not run");
    return *report;
  }

  standin::SyncRecordStore& remote() { return server.syncRecords(); }

  template <typename F>
  auto write(F body) {
    return await(db->transaction(std::move(body)));
  }
  template <typename F>
  auto read(F body) {
    return await(db->run(std::move(body)));
  }

  SyncDao& outboxDao() { return db->syncDao(); }
  std::vector<PendingOperationRow> outbox() {
    return read([this](Tx& tx) { return outboxDao().getAllOperations(tx); });
  }
  std::optional<PendingOperationRow> outboxRow(qint64 id) {
    // Each call reads the outbox afresh, so a row that has since been removed gives nullopt and
    // not an old copy.
    for (const auto& row : outbox()) {
      if (row.id == id) return row;
    }
    return std::nullopt;
  }

  // ---- local saves, each with its outbox row in the same transaction ----

  void createProject(const QString& id, const QString& name = QStringLiteral("برج النور")) {
    write([this, id, name](Tx& tx) {
      const QDateTime now = QDateTime::currentDateTime();
      ProjectsTableCompanion row;
      row.id = id;
      row.name = name;
      row.type = QStringLiteral("هيكل");
      row.createdAt = now;
      row.updatedAt = now;
      tx.insert(row);
      // The payload is an empty object: the outbox row names the table, the id and the operation,
      // while the values are in the project row itself.
      outboxDao().enqueueOperation(tx, EntityTable::projects, id, OperationType::create, QStringLiteral("{}"));
    });
  }
  void renameProject(const QString& id, const QString& name) {
    write([this, id, name](Tx& tx) {
      ProjectsTableCompanion change;
      change.name = name;
      change.updatedAt = QDateTime::currentDateTime();
      tx.updateById(id, change);
      outboxDao().enqueueOperation(tx, EntityTable::projects, id, OperationType::update, QStringLiteral("{}"));
    });
  }
  void deleteProject(const QString& id) {
    write([this, id](Tx& tx) {
      ProjectsTableCompanion change;
      // The row is marked and not removed, so project() still finds it afterwards; check
      // isDeleted, not absence.
      change.isDeleted = true;
      change.updatedAt = QDateTime::currentDateTime();
      tx.updateById(id, change);
      outboxDao().enqueueOperation(tx, EntityTable::projects, id, OperationType::remove, QStringLiteral("{}"));
    });
  }
  std::optional<ProjectRow> project(const QString& id) {
    return read([id](Tx& tx) -> std::optional<ProjectRow> {
      auto rows = tx.selectByIds<ProjectRow>({id});
      if (rows.empty()) return std::nullopt;
      return rows.front();
    });
  }

  // SetUp copies this into the client's configuration, so a derived fixture has to change it in
  // its constructor. Changing it in a test body comes too late.
  std::chrono::milliseconds m_idleTimeout{3000};
  standin::StandinServer server;
  InMemorySessionStorage session;
  std::unique_ptr<AppDatabase> db;
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<SyncStateStore> state;
  std::unique_ptr<SyncEngine> engine;
};

}  // namespace korvane::test
