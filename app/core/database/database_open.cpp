// Opening a file: set-up, create or upgrade to the current version, foreign
// keys on. Every statement here is built from the declarations.

#include <sqlite3.h>
#include <QString>

#include <set>
#include <string>

#include "core/database/database_worker.h"
#include "core/database/integrity_check.h"
#include "core/database/tables/schema.h"
#include "core/utils/owner_only_file.h"

namespace korvane {

namespace {

class Opener {
 public:
  explicit Opener(Connection& conn) : m_conn(conn), m_db(conn.handle()) {}

  int userVersion() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &s, nullptr);
    if (rc != SQLITE_OK) m_conn.fail(rc, "read the schema version");
    rc = sqlite3_step(s);
    int version = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) m_conn.fail(rc, "read the schema version");
    return version;
  }

  // PRAGMA quick_check: a damaged file is refused before anything writes to it.
  void quickCheck() {
    const std::string findings = quickCheckFindings(m_db);
    if (findings != "ok") throw DatabaseException("quick_check: " + findings, SQLITE_CORRUPT);
  }

  std::set<std::string> columnNames(const char* table) {
    std::set<std::string> names;
    const std::string sql = "PRAGMA table_info(" + schema::quoted(table) + ")";
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr);
    if (rc != SQLITE_OK) m_conn.fail(rc, "table_info");
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      names.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) m_conn.fail(rc, "table_info");
    return names;
  }

  // True for a file in write-ahead-log mode (read from its header).
  bool inWalMode() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &s, nullptr);
    if (rc != SQLITE_OK) m_conn.fail(rc, "journal_mode");
    rc = sqlite3_step(s);
    const bool wal =
        rc == SQLITE_ROW && std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "wal";
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) m_conn.fail(rc, "journal_mode");
    return wal;
  }

  bool hasColumn(const char* table, const char* column) { return columnNames(table).count(column) > 0; }

  bool exists(const char* type, const char* name) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?", -1, &s, nullptr);
    if (rc != SQLITE_OK) m_conn.fail(rc, "sqlite_master");
    sqlite3_bind_text(s, 1, type, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, name, -1, SQLITE_STATIC);
    rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) m_conn.fail(rc, "sqlite_master");
    return rc == SQLITE_ROW;
  }

  void createTables() {
    for (const auto& table : allTables()) m_conn.execInternal(table.createStatement);
  }

  void createIndexesIfMissing() {
    for (const auto& index : allIndexes()) {
      if (!exists("index", index.sqlName)) m_conn.execInternal(index.statement);
    }
  }

  const ColumnSpec& column(TableId table, std::string_view name) {
    for (const auto& c : tableColumns(table)) {
      if (name == c.sqlName) return c;
    }
    throw DatabaseException("no declared column " + std::string(name));
  }

  void addColumnIfMissing(TableId table, std::string_view name) {
    const char* tableName = tableSqlName(table).data();
    const auto& c = column(table, name);
    if (hasColumn(tableName, c.sqlName)) return;
    m_conn.execInternal("ALTER TABLE " + schema::quoted(tableName) + " ADD COLUMN " + schema::columnDefinition(c));
  }

  void dropColumnIfPresent(const char* table, const char* name) {
    if (!hasColumn(table, name)) return;
    m_conn.execInternal("ALTER TABLE " + schema::quoted(table) + " DROP COLUMN " + schema::quoted(name));
  }

  // statements.date is NOT NULL without a default, which ADD COLUMN cannot
  // give a table that holds rows. The table is rebuilt at its current
  // definition instead, keeping every statement, and each statement's date
  // is taken from its created_at.
  void addStatementDate() {
    const char* table = StatementsSchema::kSqlName;
    const auto old = columnNames(table);
    if (old.count("date")) return;
    const std::string scratch = "statements_upgrade";
    std::string create = StatementsTable::createStatement();
    create.replace(create.find("\"statements\""), std::string("\"statements\"").size(),
                   schema::quoted(scratch.c_str()));
    m_conn.execInternal(create);
    std::string names, values;
    for (const auto& c : StatementsSchema::columns()) {
      const std::string n = c.sqlName;
      std::string source;
      if (n == "date") {
        source = schema::quoted("created_at");
      } else if (old.count(n)) {
        source = schema::quoted(c.sqlName);
      } else {
        continue;  // takes its default
      }
      if (!names.empty()) {
        names += ", ";
        values += ", ";
      }
      names += schema::quoted(c.sqlName);
      values += source;
    }
    m_conn.execInternal("INSERT INTO " + schema::quoted(scratch.c_str()) + " (" + names + ") SELECT " + values +
                        " FROM " + schema::quoted(table));
    m_conn.execInternal("DROP TABLE " + schema::quoted(table));
    m_conn.execInternal("ALTER TABLE " + schema::quoted(scratch.c_str()) + " RENAME TO " + schema::quoted(table));
  }

  void renameColumnIfPresent(const char* table, const char* from, const char* to) {
    const auto names = columnNames(table);
    if (!names.count(from) || names.count(to)) return;
    m_conn.execInternal("ALTER TABLE " + schema::quoted(table) + " RENAME COLUMN " + schema::quoted(from) + " TO " +
                        schema::quoted(to));
  }

  void versionUpdates() {
    m_conn.execInternal("UPDATE projects SET version = 1 WHERE version IS NULL");
    m_conn.execInternal("UPDATE workshops SET version = 1 WHERE version IS NULL");
    m_conn.execInternal("UPDATE contract_items SET version = 1 WHERE version IS NULL");
  }

  // Every step is idempotent, so a file whose earlier upgrade stopped
  // part-way still reaches the current version.
  void upgrade(int from) {
    createTables();  // a table that a file lacks altogether is created whole
    if (from < 2) addColumnIfMissing(TableId::projects, "is_deleted");
    if (from < 3) {
      addStatementDate();
      addColumnIfMissing(TableId::statements, "execution_fee_percent");
    }
    if (from < 4) addColumnIfMissing(TableId::contractItems, "settled_quantity");
    if (from < 5) dropColumnIfPresent("contract_items", "quantity");
    if (from < 6) {
      dropColumnIfPresent("workshops", "phone");
      dropColumnIfPresent("workshops", "notes");
      dropColumnIfPresent("suppliers", "phone");
      dropColumnIfPresent("suppliers", "notes");
      dropColumnIfPresent("invoices", "invoice_number");
      dropColumnIfPresent("invoice_items", "unit");
      renameColumnIfPresent("invoices", "notes", "description");
    }
    if (from < 7) createIndexesIfMissing();
    if (from < 8) {
      for (TableId t : {TableId::workshopPayments, TableId::suppliers, TableId::invoices, TableId::invoiceItems,
                        TableId::supplierPayments, TableId::funderPayments, TableId::conversions, TableId::statements,
                        TableId::statementItems, TableId::projects, TableId::workshops, TableId::contractItems}) {
        addColumnIfMissing(t, "version");
      }
      versionUpdates();
    }
    if (from < 10) versionUpdates();
  }

  void create() {
    createTables();
    createIndexesIfMissing();
  }

 private:
  Connection& m_conn;
  sqlite3* m_db;
};

std::unique_ptr<Connection> openAndPrepare(const std::string& path) {
  // SQLite gives the -wal and -shm files the rights of the database file.
  const QString file = QString::fromStdString(path);
  prepareOwnerOnlyFile(file);
  prepareOwnerOnlyFile(file + QStringLiteral("-wal"), false);
  prepareOwnerOnlyFile(file + QStringLiteral("-shm"), false);
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    throw DatabaseException("open: " + message, rc);
  }
  auto conn = std::make_unique<Connection>(db, path);
  sqlite3_busy_timeout(db, 5000);
  Opener opener(*conn);

  // Read before anything writes: a file from a newer build is left untouched.
  const int stored = opener.userVersion();
  if (stored > kSchemaVersion || stored < 0) {
    throw DatabaseVersionException(
        QStringLiteral("ملف قاعدة البيانات من إصدار أحدث (%1) من الإصدار الذي يدعمه هذا التطبيق (%2)، فلم يُفتح. "
                       "حدّث التطبيق ثم أعد المحاولة.")
            .arg(stored)
            .arg(kSchemaVersion)
            .toStdString(),
        stored);
  }

  // A file about to be changed (upgraded, or switched to the log) is checked
  // whole first; one already in shape is checked beside the first queries.
  const bool checkNow = stored != kSchemaVersion || !opener.inWalMode();
  if (checkNow) opener.quickCheck();

  conn->execInternal("PRAGMA journal_mode = WAL;");
  conn->execInternal("PRAGMA synchronous = NORMAL;");
  conn->execInternal("PRAGMA busy_timeout = 5000;");

  if (stored != kSchemaVersion) {
    // Schema work never runs under foreign keys (a table rebuild drops a parent).
    conn->execInternal("PRAGMA foreign_keys = OFF");
    conn->foreignKeysSwitched(false);
    conn->execInternal("BEGIN IMMEDIATE");
    try {
      if (stored == 0) {
        opener.create();
      } else {
        opener.upgrade(stored);
      }
      // Raised in the same transaction as the steps: all or nothing.
      conn->execInternal("PRAGMA user_version = " + std::to_string(kSchemaVersion));
      conn->execInternal("COMMIT");
    } catch (...) {
      try {
        conn->execInternal("ROLLBACK");
      } catch (...) {
      }
      throw;
    }
  }
  conn->execInternal("PRAGMA foreign_keys = ON");
  conn->foreignKeysSwitched(true);
  conn->installChangeTracking();
  // The first write waits for the verdict (see IntegrityCheck).
  if (!checkNow) conn->startIntegrityCheck();
  return conn;
}

}  // namespace

// Every failure names the file and says it was left as it was: nothing
// writes before the checks, and the schema work is one transaction.
std::unique_ptr<Connection> openDatabaseFile(const std::string& path) {
  try {
    return openAndPrepare(path);
  } catch (const DatabaseVersionException&) {
    throw;
  } catch (const DatabaseException& e) {
    throw DatabaseFileException(path, e.detail(), e.code());
  }
}

}  // namespace korvane
