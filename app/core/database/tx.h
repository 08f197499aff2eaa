#pragma once

// The handle that a job body gets on the database worker. Every statement
// goes through it: values are always bound, SQL text is an Sql (a literal or
// generated from the declarations), and the tables written are recorded so
// that they can be announced after COMMIT.
//
//   db.transaction([=](Tx& tx) {
//     tx.insert(WorkshopPaymentsTableCompanion::insert({...}));
//     syncDao.enqueueOperation(tx, EntityTable::workshopPayments, id, OperationType::create, json);
//   });
//
// tx.transaction(body) inside a body is a savepoint: its failure rolls back
// only its own writes and is rethrown to the enclosing body. A body never
// waits on a future of the database: it runs on the worker that would have
// to complete it.

#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/database/connection.h"
#include "core/database/table.h"

namespace korvane {

class Tx;

// Rows of one statement, stepped one at a time.
class Cursor {
 public:
  Cursor(Tx& tx, Connection::Lease lease);
  Cursor(Cursor&&) = default;

  // Steps to the next row; false at the end.
  bool next();

  // The row record of a table from the current row. Its columns are found
  // by name: "name" without prefix, "prefix.name" with one (alias them so in
  // a join: "w"."id" AS "w.id", see Tx::columnsAs).
  template <TableSchema S>
  typename S::Row read(std::string_view prefix = {}) {
    const auto& idx = positions(S::columns(), prefix);
    return S::read(m_lease.stmt(), idx.data(), prefix);
  }
  template <typename Row>
  requires TableSchema<typename Row::Schema> Row read(std::string_view prefix = {}) {
    return read<typename Row::Schema>(prefix);
  }
  // True when the current row has a value in one of the prefixed columns of
  // the table (false for the missing side of an outer join).
  template <typename Row>
  bool has(std::string_view prefix) {
    const auto& idx = positions(Row::Schema::columns(), prefix);
    for (int col : idx) {
      if (col >= 0 && sqlite3_column_type(m_lease.stmt(), col) != SQLITE_NULL) return true;
    }
    return false;
  }

  // One column by position, type-checked (a stored value of another storage
  // type fails the read, it never becomes 0).
  template <typename T>
  T get(int column) const {
    return sqlread::scalar<T>(m_lease.stmt(), column);
  }
  int columnCount() const { return sqlite3_column_count(m_lease.stmt()); }

  // The column's UTF-8 bytes as stored, without decoding (empty for NULL):
  // valid until the next step. For scans that only compare or hash a text.
  std::string_view utf8(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_lease.stmt(), column));
    return p ? std::string_view(p, std::size_t(sqlite3_column_bytes(m_lease.stmt(), column))) : std::string_view();
  }
  // The column as an SQL aggregate such as korvane_total reads it: none for
  // NULL, any other value as SQLite converts it to a real.
  std::optional<double> summand(int column) const {
    if (sqlite3_column_type(m_lease.stmt(), column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(m_lease.stmt(), column);
  }

 private:
  const std::vector<int>& positions(std::span<const ColumnSpec> columns, std::string_view prefix);

  Tx* m_tx;
  Connection::Lease m_lease;
  bool m_done = false;
  struct Positions {
    const ColumnSpec* table;
    std::string prefix;
    std::vector<int> idx;
  };
  std::vector<Positions> m_positions;
};

class Tx {
 public:
  // depth 0: the job's own level (a transaction or autocommit).
  Tx(Connection& conn, int depth) : m_conn(conn), m_depth(depth) {}
  Tx(const Tx&) = delete;
  Tx& operator=(const Tx&) = delete;

  // --- plain statements --------------------------------------------------

  // Runs a statement that returns no rows; returns the number of rows it changed.
  template <typename... Args>
  int execute(Sql sql, const Args&... args) {
    auto lease = m_conn.prepare(sql);
    sqlbind::bindAll(lease.stmt(), args...);
    step(lease);
    return m_conn.changes();
  }

  template <typename... Args>
  Cursor query(Sql sql, const Args&... args) {
    auto lease = m_conn.prepare(sql);
    sqlbind::bindAll(lease.stmt(), args...);
    m_written |= lease.writes();
    return Cursor(*this, std::move(lease));
  }

  // Every row of a query over one table ("SELECT * FROM …" is fine: columns
  // are read by name).
  template <typename Row, typename... Args>
  std::vector<Row> select(Sql sql, const Args&... args) {
    auto cursor = query(sql, args...);
    std::vector<Row> rows;
    while (cursor.next()) rows.push_back(cursor.template read<Row>());
    return rows;
  }
  template <typename Row, typename... Args>
  std::optional<Row> selectOne(Sql sql, const Args&... args) {
    auto cursor = query(sql, args...);
    if (!cursor.next()) return std::nullopt;
    return cursor.template read<Row>();
  }
  // The first column of the first row; none when there is no row.
  template <typename T, typename... Args>
  std::optional<T> scalar(Sql sql, const Args&... args) {
    auto cursor = query(sql, args...);
    if (!cursor.next()) return std::nullopt;
    return cursor.template get<T>(0);
  }

  // --- generated writes ----------------------------------------------------

  // Validates as an insert, then inserts the present columns; returns the rowid.
  template <typename Companion>
  qint64 insert(const Companion& c) {
    using S = typename Companion::Schema;
    schema::checkIntegrity<S>(c, true);
    const auto mask = schema::presentMask<S>(c);
    auto lease =
        m_conn.prepare(schema::writeStatement(S::kTableId, S::kSqlName, S::columns(), schema::WriteKind::insert, mask));
    bindPresent<S>(lease.stmt(), c, 1);
    step(lease);
    return sqlite3_last_insert_rowid(m_conn.handle());
  }

  // Sets the present columns on the rows that `where` selects (a literal
  // condition with ? for its arguments). No present column: no statement, 0.
  template <typename Companion, typename... Args>
  int update(const Companion& c, Sql where, const Args&... args) {
    using S = typename Companion::Schema;
    schema::checkIntegrity<S>(c, false);
    const auto mask = schema::presentMask<S>(c);
    if (mask == 0) return 0;
    auto lease = m_conn.prepare(
        schema::writeStatement(S::kTableId, S::kSqlName, S::columns(), schema::WriteKind::update, mask) + where);
    int next = bindPresent<S>(lease.stmt(), c, 1);
    ((sqlbind::bind(lease.stmt(), next++, args)), ...);
    step(lease);
    return m_conn.changes();
  }

  // Sets the present columns on the row with this id; returns 0 or 1.
  template <typename Companion>
  int updateById(const QString& id, const Companion& c) {
    return update(c, "\"id\" = ?", id);
  }

  // Inserts the row, or overwrites the present columns of the row with the
  // same id in place (INSERT … ON CONFLICT(id) DO UPDATE). Validated once, as
  // an insert.
  template <typename Companion>
  void upsert(const Companion& c) {
    using S = typename Companion::Schema;
    schema::checkIntegrity<S>(c, true);
    const auto mask = schema::presentMask<S>(c);
    auto lease =
        m_conn.prepare(schema::writeStatement(S::kTableId, S::kSqlName, S::columns(), schema::WriteKind::upsert, mask));
    bindPresent<S>(lease.stmt(), c, 1);
    step(lease);
  }

  // The rows whose id is in the set, deleted ones included. The ids travel
  // as one bound JSON text, so no variable limit applies.
  template <typename Row>
  std::vector<Row> selectByIds(const QStringList& ids) {
    using S = typename Row::Schema;
    static const Sql sql = Sql::fromDeclarations(std::string("SELECT * FROM ") + schema::quoted(S::kSqlName) +
                                                 " WHERE \"id\" IN (SELECT value FROM json_each(?))");
    return select<Row>(sql, jsonArray(ids));
  }

  // --- nesting ------------------------------------------------------------

  // A savepoint: the body's writes are kept when it returns and rolled back
  // alone when it throws; the failure is rethrown unchanged.
  template <typename F>
  auto transaction(F&& body) -> std::invoke_result_t<F, Tx&> {
    using R = std::invoke_result_t<F, Tx&>;
    execute("SAVEPOINT korvane_nested");
    Tx inner(m_conn, m_depth + 1);
    try {
      if constexpr (std::is_void_v<R>) {
        body(inner);
        execute("RELEASE korvane_nested");
        m_written |= inner.m_written;
      } else {
        R result = body(inner);
        execute("RELEASE korvane_nested");
        m_written |= inner.m_written;
        return result;
      }
    } catch (...) {
      rollbackSavepoint();
      throw;
    }
  }

  // The tables written so far at this level (savepoints that were kept included).
  TableSet written() const { return m_written; }
  void markWritten(TableSet tables) { m_written |= tables; }
  int depth() const { return m_depth; }
  Connection& connection() { return m_conn; }

  // "alias"."col" AS "alias.col", … for every column of the table, for joins.
  template <TableSchema S>
  static Sql columnsAs(Sql alias) {
    std::string out;
    for (const auto& c : S::columns()) {
      if (!out.empty()) out += ", ";
      out += "\"" + std::string(alias.text()) + "\"." + schema::quoted(c.sqlName) + " AS \"" +
             std::string(alias.text()) + "." + c.sqlName + "\"";
    }
    return Sql::fromDeclarations(out);
  }

  static QString jsonArray(const QStringList& values);
  static QString jsonArray(const std::vector<qint64>& values);

 private:
  friend class Cursor;

  void step(Connection::Lease& lease) {
    m_written |= lease.writes();
    int rc = sqlite3_step(lease.stmt());
    while (rc == SQLITE_ROW) rc = sqlite3_step(lease.stmt());
    if (rc != SQLITE_DONE) m_conn.fail(rc, "step");
  }

  template <TableSchema S>
  int bindPresent(sqlite3_stmt* stmt, const typename S::Companion& c, int first) {
    int i = first;
    S::forEachField([&](const ColumnSpec&, auto, auto member) {
      const auto& field = c.*member;
      if (field.isPresent()) sqlbind::bind(stmt, i++, field);
    });
    return i;
  }

  void rollbackSavepoint();

  Connection& m_conn;
  int m_depth;
  TableSet m_written;
};

}  // namespace korvane
