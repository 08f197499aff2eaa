/*
 * Expands the macro lists of schema.h into tables and indexes that can be walked at run time. Each
 * list is a function-local static: built on the first call, thread-safe by the language rules, and
 * valid by reference until the program ends.
 */
#include "core/database/tables/schema.h"

namespace korvane {

const std::vector<IndexSpec>& allIndexes() {
#define KORVANE_INDEX_ENTRY(getter, name, statement) IndexSpec{#getter, name, statement},
  static const std::vector<IndexSpec> indexes = {KORVANE_ALL_INDEXES(KORVANE_INDEX_ENTRY)};
#undef KORVANE_INDEX_ENTRY
  return indexes;
}

const std::vector<SchemaEntity>& allTables() {
// Token pasting forms the class names, so Projects yields ProjectsSchema::kSqlName and
// ProjectsTable::createStatement().
#define KORVANE_TABLE_ENTRY(Prefix, getter)                                                           \
  SchemaEntity{SchemaEntity::Kind::table, Prefix##Schema::kSqlName, Prefix##Table::createStatement(), \
               Prefix##Schema::columns()},
  static const std::vector<SchemaEntity> tables = {KORVANE_ALL_TABLES(KORVANE_TABLE_ENTRY)};
#undef KORVANE_TABLE_ENTRY
  return tables;
}

const std::vector<SchemaEntity>& allSchemaEntities() {
  static const std::vector<SchemaEntity> entities = [] {
    // Starts from a copy of the tables and appends the indexes, because CREATE INDEX fails while
    // its table does not exist.
    std::vector<SchemaEntity> out = allTables();
    for (const auto& index : allIndexes())
      out.push_back(SchemaEntity{SchemaEntity::Kind::index, index.sqlName, index.statement, {}});
    return out;
  }();
  return entities;
}

// The id is used directly as a position: Invoices is sixth in KORVANE_ALL_TABLES, so
// TableId::invoices has to be 5. The subscript is not range-checked.
std::span<const ColumnSpec> tableColumns(TableId table) { return allTables()[std::size_t(table)].columns; }

}  // namespace korvane
