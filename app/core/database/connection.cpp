#include "core/database/connection.h"

#include <QStringEncoder>

#include <climits>

#include "core/database/exact_sum.h"

namespace korvane {

Connection::Lease::~Lease() {
  if (!m_prepared) return;
  sqlite3_reset(m_prepared->stmt);
  sqlite3_clear_bindings(m_prepared->stmt);
  if (m_owned) {
    sqlite3_finalize(m_prepared->stmt);
    delete m_prepared;
  } else {
    m_prepared->inUse = false;
  }
}

namespace {

// korvane_total(x): the sum of the non-null values, as TOTAL() but exact and
// independent of the order of the rows (see ExactSum); 0.0 over no row.
void totalStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
  auto** slot = static_cast<ExactSum**>(sqlite3_aggregate_context(ctx, sizeof(ExactSum*)));
  if (!slot) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  if (!*slot) *slot = new ExactSum;
  (*slot)->add(sqlite3_value_double(argv[0]));
}

void totalFinal(sqlite3_context* ctx) {
  auto** slot = static_cast<ExactSum**>(sqlite3_aggregate_context(ctx, 0));
  if (!slot || !*slot) {
    sqlite3_result_double(ctx, 0.0);
    return;
  }
  sqlite3_result_double(ctx, (*slot)->value());
  delete *slot;
  *slot = nullptr;
}

}  // namespace

Connection::Connection(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {
  sqlite3_extended_result_codes(m_db, 1);
  sqlite3_set_authorizer(m_db, &Connection::authorize, this);
  sqlite3_create_function_v2(m_db, "korvane_total", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                             nullptr, &totalStep, &totalFinal, nullptr);
  sqlite3_create_function_v2(m_db, "korvane_touch", -1, SQLITE_UTF8, this, &Connection::touch, nullptr, nullptr,
                             nullptr);
}

void Connection::touch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* self = static_cast<Connection*>(sqlite3_user_data(ctx));
  if (argc < 1) return;
  const int table = sqlite3_value_int(argv[0]);
  if (table < 0 || table >= kTableCount) return;
  for (int i = 1; i < argc; ++i) self->noteTouched(table, argv[i]);
}

void Connection::noteTouched(int table, sqlite3_value* project) {
  if (sqlite3_value_type(project) != SQLITE_TEXT) {
    m_touchedUnknown[table] = true;
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(project));
  m_touched[table].insert(QString::fromUtf8(text, sqlite3_value_bytes(project)));
}

void Connection::installChangeTracking() {
  const auto projectTables = DatabaseChanges::projectTables();
  for (int i = 0; i < kTableCount; ++i) {
    const auto table = TableId(i);
    if (!projectTables.contains(table)) continue;
    const std::string name(tableSqlName(table));
    const std::string code = std::to_string(i);
    // A statement item belongs to the project of its statement.
    auto projectOf = [&](const char* row) {
      if (table == TableId::statementItems)
        return std::string("(SELECT \"project_id\" FROM main.\"statements\" WHERE \"id\" = ") + row +
               ".\"statement_id\")";
      return std::string(row) + ".\"project_id\"";
    };
    const std::string on = " ON main.\"" + name + "\" BEGIN SELECT korvane_touch(" + code + ", ";
    execInternal("CREATE TEMP TRIGGER IF NOT EXISTS \"korvane_touch_" + name + "_insert\" AFTER INSERT" + on +
                 projectOf("NEW") + "); END");
    execInternal("CREATE TEMP TRIGGER IF NOT EXISTS \"korvane_touch_" + name + "_update\" AFTER UPDATE" + on +
                 projectOf("OLD") + ", " + projectOf("NEW") + "); END");
    execInternal("CREATE TEMP TRIGGER IF NOT EXISTS \"korvane_touch_" + name + "_delete\" AFTER DELETE" + on +
                 projectOf("OLD") + "); END");
  }
  m_tracksProjects = true;
}

void Connection::announce(TableSet tables) {
  if (tables.isEmpty()) {
    discardChanges();
    return;
  }
  auto changes = std::make_shared<DatabaseChanges>();
  changes->setCommit(++m_commitCount);
  const auto projectTables = DatabaseChanges::projectTables();
  for (int i = 0; i < kTableCount; ++i) {
    const auto table = TableId(i);
    if (!tables.contains(table)) continue;
    changes->wroteTable(table);
    if (!m_tracksProjects || !projectTables.contains(table) || m_touchedUnknown[i]) changes->wroteUnknownProject(table);
    for (const QString& project : m_touched[i]) changes->wroteProject(table, project);
  }
  discardChanges();
  if (m_announcer) m_announcer(std::move(changes));
}

void Connection::discardChanges() {
  for (auto& set : m_touched) set.clear();
  m_touchedUnknown.fill(false);
}

Connection::~Connection() {
  m_integrity.reset();
  for (auto& [key, prepared] : m_cache) sqlite3_finalize(prepared.stmt);
  m_cache.clear();
  sqlite3_close_v2(m_db);
}

void Connection::fail(int rc, std::string_view context) const {
  std::string message(context);
  message += ": ";
  message += sqlite3_errmsg(m_db);
  throw DatabaseException(message, rc);
}

// Learns, while SQLite compiles a statement, which of our tables it writes.
// This is read at prepare time, so it covers every write (an unconditioned
// DELETE included) and the announcement after COMMIT does not depend on
// SQLite's change hooks.
int Connection::authorize(void* self, int action, const char* a1, const char*, const char*, const char*) {
  if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) && a1) {
    if (auto id = tableIdFromSqlName(a1)) static_cast<Connection*>(self)->m_preparing.insert(*id);
  }
  return SQLITE_OK;
}

sqlite3_stmt* Connection::rawPrepare(std::string_view sql, TableSet& writes) {
  m_preparing = {};
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  writes = m_preparing;
  if (rc != SQLITE_OK) {
    if (stmt) sqlite3_finalize(stmt);
    fail(rc, "prepare");
  }
  if (!stmt) throw DatabaseException("prepare: empty statement");
  return stmt;
}

Connection::Lease Connection::prepare(Sql sql) {
  if (m_failCountdown > 0 && --m_failCountdown == 0) {
    throw DatabaseException("step: statement failed on purpose by the test hook", SQLITE_IOERR);
  }
  Lease lease = lend(sql);
  // Nothing is written to a file before its check has passed.
  if (m_integrity && !m_integrity->passed() && (!lease.writes().isEmpty() || sql.text().starts_with("BEGIN")))
    m_integrity->waitForVerdict();
  if (m_wantForeignKeys != m_foreignKeysOn && sqlite3_get_autocommit(m_db)) {
    // A plain read does not care; anything else (a write, the start of a
    // transaction, a pragma) runs in the state the job wants. The lease's
    // statement is compiled again on its first step.
    const bool plainRead = lease.writes().isEmpty() && sqlite3_stmt_readonly(lease.stmt()) &&
                           (sql.text().starts_with("SELECT") || sql.text().starts_with("WITH"));
    if (!plainRead) applyForeignKeys();
  }
  return lease;
}

void Connection::applyForeignKeys() {
  if (m_wantForeignKeys == m_foreignKeysOn) return;
  execInternal(m_wantForeignKeys ? "PRAGMA foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
  m_foreignKeysOn = m_wantForeignKeys;
}

qint64 Connection::recompiledStatements() const {
  qint64 count = 0;
  for (const auto& [key, prepared] : m_cache) {
    if (prepared.stmt) count += sqlite3_stmt_status(prepared.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
  }
  return count;
}

Connection::Lease Connection::lend(Sql sql) {
  auto it = m_cache.find(sql.data());
  if (it != m_cache.end() && it->second.stmt) {
    if (!it->second.inUse) {
      it->second.inUse = true;
      return Lease(*this, &it->second, false);
    }
    // The same text is still being stepped further up (a nested query): use a
    // private copy.
    auto* own = new Prepared;
    own->stmt = rawPrepare(sql.text(), own->writes);
    own->inUse = true;
    return Lease(*this, own, true);
  }
  Prepared prepared;
  prepared.stmt = rawPrepare(sql.text(), prepared.writes);
  prepared.inUse = true;
  auto [slot, inserted] = m_cache.insert_or_assign(sql.data(), prepared);
  return Lease(*this, &slot->second, false);
}

void Connection::execInternal(std::string_view sql) {
  std::string text(sql);
  char* error = nullptr;
  int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(m_db);
    sqlite3_free(error);
    throw DatabaseException(message + " (" + text + ")", rc);
  }
}

namespace sqlbind {

namespace {
void check(sqlite3_stmt* s, int rc) {
  if (rc != SQLITE_OK) throw DatabaseException(std::string("bind: ") + sqlite3_errmsg(sqlite3_db_handle(s)), rc);
}
}  // namespace

void bind(sqlite3_stmt* s, int i, std::monostate) { check(s, sqlite3_bind_null(s, i)); }
void bind(sqlite3_stmt* s, int i, std::nullopt_t) { check(s, sqlite3_bind_null(s, i)); }
void bind(sqlite3_stmt* s, int i, const QString& v) { sqlbind::bind(s, i, QStringView(v)); }

// The file keeps its text in UTF-8: the text is converted once, here, instead
// of being copied as UTF-16 and converted by SQLite on every step. A short
// text goes through the stack (SQLite copies it into its own small-block
// memory); a long one into a buffer that SQLite takes over and frees.
void bind(sqlite3_stmt* s, int i, QStringView v) {
  if (v.size() > (INT_MAX - 1) / 3) throw DatabaseException("bind: text too long", SQLITE_TOOBIG);
  QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
  const qsizetype space = encoder.requiredSpace(v.size());
  constexpr qsizetype kStackSpace = 512;
  if (space <= kStackSpace) {
    char buffer[kStackSpace];
    const char* end = encoder.appendToBuffer(buffer, v);
    check(s, sqlite3_bind_text(s, i, buffer, int(end - buffer), SQLITE_TRANSIENT));
    return;
  }
  auto* buffer = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(space) + 1));
  if (!buffer) throw DatabaseException("bind: out of memory", SQLITE_NOMEM);
  char* end = encoder.appendToBuffer(buffer, v);
  *end = '\0';
  // SQLite frees the buffer when the value is unbound, also when binding fails.
  check(s, sqlite3_bind_text(s, i, buffer, int(end - buffer), sqlite3_free));
}
void bind(sqlite3_stmt* s, int i, double v) { check(s, sqlite3_bind_double(s, i, v)); }
void bind(sqlite3_stmt* s, int i, qint64 v) { check(s, sqlite3_bind_int64(s, i, v)); }
void bind(sqlite3_stmt* s, int i, const SqlValue& v) {
  std::visit([&](const auto& x) { sqlbind::bind(s, i, x); }, v);
}

}  // namespace sqlbind

namespace sqlread {

const char* storageName(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return "INTEGER";
    case SQLITE_FLOAT:
      return "REAL";
    case SQLITE_TEXT:
      return "TEXT";
    case SQLITE_BLOB:
      return "BLOB";
    default:
      return "NULL";
  }
}

void wrongType(sqlite3_stmt* s, int col, std::string_view what) {
  std::string message = "column \"";
  message += sqlite3_column_name(s, col);
  message += "\" holds ";
  message += storageName(sqlite3_column_type(s, col));
  message += " where ";
  message += what;
  message += " is expected";
  throw RowReadException(message);
}

void nullValue(std::string_view column) {
  std::string message = "Null value in the non-nullable column \"";
  message += column;
  message += "\"";
  throw RowReadException(message);
}

}  // namespace sqlread

}  // namespace korvane
