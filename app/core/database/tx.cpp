/*
 * Holds the parts of Cursor and Tx that are not templates: stepping a statement, finding columns
 * by name, undoing a savepoint and building JSON lists for json_each.
 */
#include "core/database/tx.h"

namespace korvane {

Cursor::Cursor(Tx& tx, Connection::Lease lease) : m_tx(&tx), m_lease(std::move(lease)) {}

// The flag makes the end final: stepping a finished SQLite statement again would restart it and
// return its rows a second time. It is set before fail, so an error ends the cursor too.
bool Cursor::next() {
  if (m_done) return false;
  int rc = sqlite3_step(m_lease.stmt());
  if (rc == SQLITE_ROW) return true;
  m_done = true;
  if (rc != SQLITE_DONE) m_lease.connection().fail(rc, "step");
  return false;
}

// Names are resolved once per table and prefix and then reused for each row. The address of the
// column array serves as the key. The returned reference lasts only until the next call, which may
// grow the vector.
const std::vector<int>& Cursor::positions(std::span<const ColumnSpec> columns, std::string_view prefix) {
  for (const auto& p : m_positions) {
    if (p.table == columns.data() && p.prefix == prefix) return p.idx;
  }
  Positions p{columns.data(), std::string(prefix), {}};
  schema::resolveColumns(m_lease.stmt(), columns, prefix, p.idx);
  m_positions.push_back(std::move(p));
  return m_positions.back().idx;
}

void Tx::rollbackSavepoint() {
  // Best effort: when even this fails the enclosing transaction rolls back.
  try {
    // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE has to follow. With
    // nested savepoints of the same name, SQLite picks the innermost.
    execute("ROLLBACK TO korvane_nested");
    execute("RELEASE korvane_nested");
  } catch (...) {
  }
}

// Goes through the Qt JSON writer so that quotes and backslashes in a value are escaped.
QString Tx::jsonArray(const QStringList& values) {
  return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

// Digits need no escaping, so the text is joined by hand: 3 and 7 give [3,7], and an empty vector
// gives [].
QString Tx::jsonArray(const std::vector<qint64>& values) {
  QString out = QStringLiteral("[");
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += u',';
    out += QString::number(values[i]);
  }
  return out + u']';
}

}  // namespace korvane
