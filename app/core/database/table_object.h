#pragma once

// The table object handed out by the database (projectsTable() and its
// siblings): the declaration of one table with its reader, its write
// validation and the generated writes.

#include <span>

#include "core/database/table.h"
#include "core/database/tx.h"

namespace korvane {

class AppDatabase;

template <TableSchema S>
class TableObject {
 public:
  using Schema = S;
  using Row = typename S::Row;
  using Companion = typename S::Companion;

  explicit TableObject(const AppDatabase* db) : m_db(db) {}

  static constexpr const char* actualTableName() { return S::kSqlName; }
  static constexpr const char* aliasedName() { return S::kSqlName; }
  static constexpr TableId tableId() { return S::kTableId; }
  static constexpr std::span<const ColumnSpec> columns() { return S::columns(); }
  static const ColumnSpec& column(std::size_t i) { return S::columns()[i]; }
  // The primary key: the id column alone.
  static const ColumnSpec& primaryKey() { return S::columns()[0]; }
  static std::string createStatement() {
    return schema::tableStatement(S::kSqlName, S::columns(), S::kPrimaryKeyClause);
  }

  VerificationResult validateIntegrity(const Companion& c, bool isInserting = false) const {
    return schema::validateIntegrity<S>(c, isInserting);
  }
  // Reads the table's row from the cursor's current row (see Cursor::read).
  Row map(Cursor& cursor, std::string_view tablePrefix = {}) const { return cursor.read<S>(tablePrefix); }

  qint64 insert(Tx& tx, const Companion& c) const { return tx.insert(c); }
  int updateById(Tx& tx, const QString& id, const Companion& c) const { return tx.updateById(id, c); }
  void upsert(Tx& tx, const Companion& c) const { tx.upsert(c); }
  std::vector<Row> selectByIds(Tx& tx, const QStringList& ids) const { return tx.selectByIds<Row>(ids); }

  const AppDatabase* attachedDatabase() const { return m_db; }

  bool operator==(const TableObject& other) const { return m_db == other.m_db; }

 private:
  const AppDatabase* m_db;
};

}  // namespace korvane
