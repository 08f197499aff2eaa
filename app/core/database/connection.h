#pragma once

// The one SQLite connection, owned and used by the database worker thread
// only: prepared-statement cache, value binding, strict value reading, and
// the record of which tables each statement writes.

#include <sqlite3.h>
#include <QDateTime>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/database/column.h"
#include "core/database/database_changes.h"
#include "core/database/database_exception.h"
#include "core/database/integrity_check.h"
#include "core/database/sql.h"
#include "core/database/table_set.h"

namespace korvane {

class Connection {
 public:
  struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    TableSet writes;  // the tables this statement inserts into, updates or deletes from
    bool inUse = false;
  };

  // A statement lent out of the cache; reset and unbound when returned.
  class Lease {
   public:
    Lease(Connection& conn, Prepared* prepared, bool owned) : m_conn(&conn), m_prepared(prepared), m_owned(owned) {}
    Lease(Lease&& o) noexcept
        : m_conn(o.m_conn), m_prepared(std::exchange(o.m_prepared, nullptr)), m_owned(o.m_owned) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    sqlite3_stmt* stmt() const { return m_prepared->stmt; }
    TableSet writes() const { return m_prepared->writes; }
    Connection& connection() const { return *m_conn; }

   private:
    Connection* m_conn;
    Prepared* m_prepared;
    bool m_owned;
  };

  Connection(sqlite3* db, std::string path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const { return m_db; }
  const std::string& path() const { return m_path; }

  Lease prepare(Sql sql);
  // Runs text that the database layer built itself (DDL, pragmas); never outside input.
  void execInternal(std::string_view sql);
  int changes() const { return sqlite3_changes(m_db); }

  [[noreturn]] void fail(int rc, std::string_view context) const;

  // Foreign keys as the current job wants them. Switching them expires every
  // prepared statement (each is compiled again on its next step), so the
  // switch is made only when the state differs, and only before something
  // that may write: consecutive pages of a pull keep them off and keep
  // their statements, and a plain read between them switches nothing. Every
  // job starts wanting them on; the first BEGIN, SAVEPOINT, PRAGMA or write
  // outside a transaction puts the connection in that state.
  void wantForeignKeys(bool on) { m_wantForeignKeys = on; }
  // Puts the connection in the wanted state now (outside a transaction).
  void applyForeignKeys();
  // Records the state after the opening code switched them itself.
  void foreignKeysSwitched(bool on) { m_foreignKeysOn = on; }
  // Benchmarks and tests: how often cached statements were compiled again.
  qint64 recompiledStatements() const;

  // Tests only: the n-th statement prepared from now on (1 = the next one)
  // fails before it runs, as a failed step would; 0 switches this off. Lets a
  // test walk every statement of a save. Unset, it costs one comparison.
  void failStatementForTesting(int n) { m_failCountdown = n; }

  // Called after a commit with what it changed.
  using Announcer = std::function<void(DatabaseChangesPtr)>;
  void setAnnouncer(Announcer announcer) { m_announcer = std::move(announcer); }
  // After a commit: numbers it and tells the announcer which tables (and, of
  // the project tables, which projects' rows) it wrote. Nothing written,
  // nothing announced.
  void announce(TableSet tables);
  // After a rollback: the rows it had noted are forgotten.
  void discardChanges();
  // The number of the last commit that wrote something (0 before any).
  quint64 commitCount() const { return m_commitCount; }

  // Checks the file on a connection of its own; until the verdict, reads run
  // and the first write (or BEGIN) waits for it and fails with the refusal of
  // a damaged file.
  void startIntegrityCheck() { m_integrity = std::make_unique<IntegrityCheck>(m_path); }
  // The refusal once the check found damage; null otherwise.
  std::exception_ptr integrityFailure() { return m_integrity ? m_integrity->failureIfKnown() : nullptr; }
  // Told the refusal when the check beside the first reads finds damage (on
  // the check's thread, or at once when it already has).
  void onIntegrityFailure(IntegrityCheck::FailureListener listener) {
    if (m_integrity) m_integrity->onFailure(std::move(listener));
  }

  // Temporary triggers (of this connection only, never in the file) that note
  // the project of every row written to a project table, so that a commit
  // can name the projects it changed.
  void installChangeTracking();

 private:
  static int authorize(void* self, int action, const char* a1, const char* a2, const char* db, const char* trigger);
  static void touch(sqlite3_context* ctx, int argc, sqlite3_value** argv);
  void noteTouched(int table, sqlite3_value* project);
  sqlite3_stmt* rawPrepare(std::string_view sql, TableSet& writes);
  Lease lend(Sql sql);

  sqlite3* m_db;
  std::string m_path;
  std::unordered_map<const char*, Prepared> m_cache;  // keyed by the Sql's stable text pointer
  TableSet m_preparing;
  Announcer m_announcer;
  int m_failCountdown = 0;
  quint64 m_commitCount = 0;
  bool m_tracksProjects = false;
  bool m_foreignKeysOn = false;  // SQLite's default until the opening code switches them
  bool m_wantForeignKeys = true;
  // Rows written since the last commit or rollback, by table: their projects,
  // and whether one had none that could be found.
  std::array<QSet<QString>, kTableCount> m_touched;
  std::array<bool, kTableCount> m_touchedUnknown{};
  std::unique_ptr<IntegrityCheck> m_integrity;
};

// --- binding ---------------------------------------------------------------

namespace sqlbind {

void bind(sqlite3_stmt* s, int i, std::monostate);
void bind(sqlite3_stmt* s, int i, std::nullopt_t);
void bind(sqlite3_stmt* s, int i, const QString& v);
void bind(sqlite3_stmt* s, int i, QStringView v);
void bind(sqlite3_stmt* s, int i, double v);
void bind(sqlite3_stmt* s, int i, qint64 v);
inline void bind(sqlite3_stmt* s, int i, int v) { bind(s, i, qint64(v)); }
inline void bind(sqlite3_stmt* s, int i, long v) { bind(s, i, qint64(v)); }
inline void bind(sqlite3_stmt* s, int i, bool v) { bind(s, i, qint64(v ? 1 : 0)); }
inline void bind(sqlite3_stmt* s, int i, const QDateTime& v) { bind(s, i, toStoredSeconds(v)); }
void bind(sqlite3_stmt* s, int i, const SqlValue& v);
template <typename T>
void bind(sqlite3_stmt* s, int i, const std::optional<T>& v) {
  // Qualified: ADL would otherwise find std::bind for std types.
  if (v) {
    sqlbind::bind(s, i, *v);
  } else {
    sqlbind::bind(s, i, std::nullopt);
  }
}
template <typename T>
void bind(sqlite3_stmt* s, int i, const Value<T>& v) {
  if (v.hasValue()) {
    sqlbind::bind(s, i, v.value());
  } else {
    sqlbind::bind(s, i, std::nullopt);
  }
}
void bind(sqlite3_stmt* s, int i, const char*) = delete;  // make the text a QString

template <typename... Args>
void bindAll([[maybe_unused]] sqlite3_stmt* s, const Args&... args) {
  [[maybe_unused]] int i = 0;
  (sqlbind::bind(s, ++i, args), ...);
}

}  // namespace sqlbind

// --- strict reading ----------------------------------------------------------

namespace sqlread {

const char* storageName(int type);
[[noreturn]] void wrongType(sqlite3_stmt* s, int col, std::string_view what);
[[noreturn]] void nullValue(std::string_view column);

// The file's own UTF-8, decoded by Qt: asking SQLite for UTF-16 would make
// it convert into a buffer of its own first.
inline QString text(sqlite3_stmt* s, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return QString::fromUtf8(p, sqlite3_column_bytes(s, col));
}

// One column as a field value; col < 0 means the column is not in the result.
template <ColumnKind K>
std::optional<ValueType<K>> column(sqlite3_stmt* s, int col) {
  if (col < 0) return std::nullopt;
  int type = sqlite3_column_type(s, col);
  if (type == SQLITE_NULL) return std::nullopt;
  if constexpr (K == ColumnKind::text) {
    if (type == SQLITE_BLOB) wrongType(s, col, "text");
    return text(s, col);
  } else if constexpr (K == ColumnKind::real) {
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) wrongType(s, col, "a real number");
    return sqlite3_column_double(s, col);
  } else if constexpr (K == ColumnKind::integer) {
    if (type == SQLITE_INTEGER) return qint64(sqlite3_column_int64(s, col));
    if (type == SQLITE_FLOAT) {
      // Cut to its integer part; a real outside the 64-bit range (or NaN) has
      // none, and converting it would be undefined.
      const double d = sqlite3_column_double(s, col);
      if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return qint64(d);
    }
    wrongType(s, col, "an integer");
  } else if constexpr (K == ColumnKind::boolean) {
    if (type == SQLITE_INTEGER) return sqlite3_column_int64(s, col) != 0;
    if (type == SQLITE_FLOAT) return sqlite3_column_double(s, col) != 0.0;
    wrongType(s, col, "a boolean");
  } else {
    if (type != SQLITE_INTEGER) wrongType(s, col, "a time in whole seconds");
    return fromStoredSeconds(sqlite3_column_int64(s, col));
  }
}

// Plain C++ results of scalar queries.
template <typename T>
T scalar(sqlite3_stmt* s, int col);
template <>
inline qint64 scalar<qint64>(sqlite3_stmt* s, int col) {
  auto v = column<ColumnKind::integer>(s, col);
  if (!v) nullValue(sqlite3_column_name(s, col));
  return *v;
}
template <>
inline int scalar<int>(sqlite3_stmt* s, int col) {
  return int(scalar<qint64>(s, col));
}
template <>
inline bool scalar<bool>(sqlite3_stmt* s, int col) {
  auto v = column<ColumnKind::boolean>(s, col);
  if (!v) nullValue(sqlite3_column_name(s, col));
  return *v;
}
template <>
inline double scalar<double>(sqlite3_stmt* s, int col) {
  auto v = column<ColumnKind::real>(s, col);
  if (!v) nullValue(sqlite3_column_name(s, col));
  return *v;
}
template <>
inline QString scalar<QString>(sqlite3_stmt* s, int col) {
  auto v = column<ColumnKind::text>(s, col);
  if (!v) nullValue(sqlite3_column_name(s, col));
  return *v;
}
template <>
inline QDateTime scalar<QDateTime>(sqlite3_stmt* s, int col) {
  auto v = column<ColumnKind::dateTime>(s, col);
  if (!v) nullValue(sqlite3_column_name(s, col));
  return *v;
}
template <>
inline std::optional<QString> scalar<std::optional<QString>>(sqlite3_stmt* s, int col) {
  return column<ColumnKind::text>(s, col);
}
template <>
inline std::optional<qint64> scalar<std::optional<qint64>>(sqlite3_stmt* s, int col) {
  return column<ColumnKind::integer>(s, col);
}
template <>
inline std::optional<double> scalar<std::optional<double>>(sqlite3_stmt* s, int col) {
  return column<ColumnKind::real>(s, col);
}

}  // namespace sqlread

}  // namespace korvane
