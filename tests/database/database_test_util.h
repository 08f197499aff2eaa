/*
 * Gives the database tests a plain SQLite route into the file that AppDatabase writes, and ready
 * rows to fill it with. RawDb opens the file directly, and expectSchemaMatchesDeclarations uses it
 * to compare what SQLite reports about the file with the declared tables and indexes. DatabaseTest
 * opens its AppDatabase on first use, so a test can prepare the file beforehand, or close it and
 * open it again on the same path. The insert helpers build companions that go into a transaction,
 * parents before children because foreign keys are enforced.
 */
#pragma once

// Helpers of the database tests: a raw sqlite3 handle for building fixtures
// and inspecting files (waiting for futures is in support/event_loop.h).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace korvane::test {

class RawDb {
 public:
  explicit RawDb(const QString& path) {
    // sqlite3_open creates a missing file, so a test can build a fixture before any AppDatabase
    // exists. The temporary UTF-8 bytes live until the end of the full expression, which covers
    // the call.
    if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) throw std::runtime_error("open");
  }
  ~RawDb() { sqlite3_close_v2(m_db); }
  // A copy would hold the same handle and close it a second time.
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  // Runs several statements separated by semicolons. It stops at the first that fails, and those
  // before it stay in effect unless the SQL opened a transaction.
  void exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      // The text belongs to SQLite, so it is copied before sqlite3_free releases it.
      std::string message = error ? error : "?";
      sqlite3_free(error);
      throw std::runtime_error(message + " in " + sql);
    }
  }
  // Every row as texts ("NULL" for NULL).
  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in " + sql);
    std::vector<std::vector<std::string>> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(s); ++i) {
        auto* t = sqlite3_column_text(s, i);
        // SQLite turns numbers into text here, so callers compare with "10" and not 10. The
        // pointer holds only until the next step, hence the copy into a string. A stored text
        // 'NULL' looks the same as a real NULL.
        row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      out.push_back(row);
    }
    sqlite3_finalize(s);
    return out;
  }
  // First column of the first row. No row at all and an empty text both give an empty string.
  std::string value(const std::string& sql) {
    auto r = rows(sql);
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
  }
  sqlite3* handle() const { return m_db; }

 private:
  sqlite3* m_db = nullptr;
};

}  // namespace korvane::test

#include <algorithm>
#include <memory>
#include <set>

#include "core/database/app_database.h"
#include "core/database/tables/schema.h"

namespace korvane::test {

// Compares a file's tables, columns, references and indexes with the
// declarations. exactOrder: columns must also stand in declared order (a new
// file); an upgraded file keeps added columns at the end.
inline void expectSchemaMatchesDeclarations(const QString& path, bool exactOrder) {
  RawDb raw(path);
  std::set<std::string> tables, indexes;
  // The filter leaves out what SQLite adds by itself: the automatic indexes behind text primary
  // keys and the sqlite_sequence table that AUTOINCREMENT brings. Whatever is not a table lands in
  // indexes, so a stray view or trigger fails the comparison too.
  for (const auto& r : raw.rows("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'")) {
    (r[0] == "table" ? tables : indexes).insert(r[1]);
  }
  std::set<std::string> declaredTables, declaredIndexes;
  for (const auto& e : allSchemaEntities()) {
    (e.kind == SchemaEntity::Kind::table ? declaredTables : declaredIndexes).insert(e.name);
  }
  EXPECT_EQ(tables, declaredTables);
  EXPECT_EQ(indexes, declaredIndexes);

  for (const auto& index : allIndexes()) {
    // table_info says nothing of indexes, so their stored SQL is compared as text, character by
    // character. A missing index reads as an empty string and fails here as well.
    EXPECT_EQ(raw.value(std::string("SELECT sql FROM sqlite_master WHERE name = '") + index.sqlName + "'"),
              index.statement);
  }
  for (const auto& table : allTables()) {
    SCOPED_TRACE(table.name);
    auto info = raw.rows("PRAGMA table_info(\"" + table.name + "\")");
    // ASSERT leaves this helper at once, so the tables after a mismatch are not compared.
    ASSERT_EQ(info.size(), table.columns.size());
    std::vector<std::vector<std::string>> expected;
    for (const auto& c : table.columns) {
      // Laid out as table_info reports a column: name, type, not-null flag, default, key flag. For
      // workshops, version gives INTEGER, 1, 1, 0 after its name, and id gives TEXT, 1, NULL, 1.
      expected.push_back({c.sqlName, sqlTypeName(c.kind), c.nullable ? "0" : "1", c.defaultSql ? c.defaultSql : "NULL",
                          std::string_view(c.sqlName) == "id" ? "1" : "0"});
    }
    std::vector<std::vector<std::string>> actual;
    // r[0], the column's position, is left out: it would differ in an upgraded file, and the order
    // of the vector already shows it.
    for (auto& r : info) actual.push_back({r[1], r[2], r[3], r[4], r[5]});
    if (!exactOrder) {
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
    }
    EXPECT_EQ(actual, expected);

    std::set<std::vector<std::string>> refs, declaredRefs;
    for (auto& r : raw.rows("PRAGMA foreign_key_list(\"" + table.name + "\")")) refs.insert({r[3], r[2], r[4]});
    for (const auto& c : table.columns) {
      // rfind with position 0 tests for a prefix, so CHECK and other constraints are skipped.
      if (!c.constraint || std::string_view(c.constraint).rfind("REFERENCES ", 0) != 0) continue;
      // 11 is the length of "REFERENCES " with its space: "REFERENCES projects (id)" leaves
      // "projects (id)", and the cut at the next space leaves "projects".
      std::string parent(c.constraint + 11);
      parent = parent.substr(0, parent.find(' '));
      declaredRefs.insert({c.sqlName, parent, "id"});
    }
    EXPECT_EQ(refs, declaredRefs);
    if (table.name != "pending_operations") {
      // table_info does not report CHECK constraints, so this one is looked up in the stored
      // CREATE TABLE text. pending_operations has no is_deleted column.
      EXPECT_NE(raw.value("SELECT sql FROM sqlite_master WHERE name = '" + table.name + "'")
                    .find("\"is_deleted\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_deleted\" IN (0, 1))"),
                std::string::npos);
    }
  }
}

// A test with a fresh folder and a database on a file in it.
class DatabaseTest : public TempDirTest {
 protected:
  QString dbPath() const { return path("korvane.sqlite"); }
  // After closeDb() the next call opens the same file again; a reference kept from before is then
  // dangling.
  AppDatabase& db() {
    if (!m_db) m_db = std::make_unique<AppDatabase>(dbPath());
    return *m_db;
  }
  void closeDb() {
    if (m_db) m_db->close();
    m_db.reset();
  }
  void TearDown() override { closeDb(); }

  std::unique_ptr<AppDatabase> m_db;
};

inline QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds); }

// Companions of one valid row per table, for tests that need data.
inline ProjectsTableCompanion projectInsert(const QString& id, const QString& name = QStringLiteral("مشروع")) {
  return ProjectsTableCompanion::insert({.id = id,
                                         .name = name,
                                         .type = QStringLiteral("هيكل"),
                                         .createdAt = at(1700000000),
                                         .updatedAt = at(1700000000)});
}
inline WorkshopsTableCompanion workshopInsert(const QString& id, const QString& projectId) {
  return WorkshopsTableCompanion::insert({.id = id,
                                          .projectId = projectId,
                                          .name = QStringLiteral("ورشة"),
                                          .category = QStringLiteral("كهرباء"),
                                          .createdAt = at(1700000000),
                                          .updatedAt = at(1700000000)});
}

// One row in every table, parents first.
inline void insertOneRowEverywhere(Tx& tx) {
  // The ids are fixed, so a second call on the same database breaks the primary keys. Columns with
  // defaults are mostly left out, which lets the row tests check those defaults.
  const auto t = at(1700000000);
  tx.insert(projectInsert("p1"));
  tx.insert(workshopInsert("w1", "p1"));
  tx.insert(ContractItemsTableCompanion::insert(
      {.id = "c1", .workshopId = "w1", .description = "d", .unit = "m", .createdAt = t, .updatedAt = t}));
  tx.insert(WorkshopPaymentsTableCompanion::insert(
      {.id = "wp1", .workshopId = "w1", .projectId = "p1", .amount = 10.0, .date = t, .createdAt = t, .updatedAt = t}));
  tx.insert(SuppliersTableCompanion::insert(
      {.id = "s1", .projectId = "p1", .name = "مورد", .material = "حديد", .createdAt = t, .updatedAt = t}));
  tx.insert(InvoicesTableCompanion::insert(
      {.id = "i1", .supplierId = "s1", .projectId = "p1", .date = t, .createdAt = t, .updatedAt = t}));
  tx.insert(InvoiceItemsTableCompanion::insert(
      {.id = "ii1", .invoiceId = "i1", .description = "x", .createdAt = t, .updatedAt = t}));
  tx.insert(SupplierPaymentsTableCompanion::insert(
      {.id = "sp1", .supplierId = "s1", .projectId = "p1", .amount = 5.0, .date = t, .createdAt = t, .updatedAt = t}));
  tx.insert(FunderPaymentsTableCompanion::insert(
      {.id = "fp1", .projectId = "p1", .amount = 100.0, .date = t, .createdAt = t, .updatedAt = t}));
  tx.insert(ConversionsTableCompanion::insert({.id = "cv1",
                                               .projectId = "p1",
                                               .type = "sell_usd",
                                               .amountUsd = 1.0,
                                               .amountSyp = 13000.0,
                                               .rate = 13000.0,
                                               .date = t,
                                               .createdAt = t,
                                               .updatedAt = t}));
  // The title must not become 'none': a join test in row_test.cpp looks for that title to get an
  // outer side without a match.
  tx.insert(StatementsTableCompanion::insert({.id = "st1",
                                              .projectId = "p1",
                                              .title = "",
                                              .date = t,
                                              .periodFrom = t,
                                              .periodTo = t,
                                              .createdAt = t,
                                              .updatedAt = t}));
  tx.insert(StatementItemsTableCompanion::insert({.id = "si1",
                                                  .statementId = "st1",
                                                  .description = "بند",
                                                  .entryType = "income",
                                                  .date = t,
                                                  .createdAt = t,
                                                  .updatedAt = t}));
  // No id is given, since SQLite numbers this table's rows itself.
  tx.insert(PendingOperationsTableCompanion::insert(
      {.entityTable = "projects", .entityId = "p1", .operationType = "create", .payloadJson = "{}", .createdAt = t}));
}

}  // namespace korvane::test
