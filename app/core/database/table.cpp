/*
 * Turns column declarations into SQL text and finds those columns again in a statement's result.
 * Table creation joins one definition per column, while writeStatement() builds inserts, updates
 * and upserts for the columns chosen by a bit mask and caches each text under table, kind and
 * mask.
 */
#include "core/database/table.h"

#include <map>
#include <tuple>

namespace korvane::schema {

std::string columnDefinition(const ColumnSpec& c) {
  std::string out = quoted(c.sqlName);
  out += ' ';
  out += sqlTypeName(c.kind);
  out += c.nullable ? " NULL" : " NOT NULL";
  // Copied in as raw SQL, so a text default must bring its own single quotes.
  if (c.defaultSql) {
    out += " DEFAULT ";
    out += c.defaultSql;
  }
  if (c.constraint) {
    out += ' ';
    out += c.constraint;
  }
  return out;
}

std::string tableStatement(const char* sqlName, std::span<const ColumnSpec> columns, bool primaryKeyClause) {
  std::string out = "CREATE TABLE IF NOT EXISTS " + quoted(sqlName) + " (";
  bool first = true;
  for (const auto& c : columns) {
    if (!first) out += ", ";
    first = false;
    out += columnDefinition(c);
  }
  if (primaryKeyClause) out += ", PRIMARY KEY (\"id\")";
  out += ");";
  return out;
}

void resolveColumns(sqlite3_stmt* s, std::span<const ColumnSpec> columns, std::string_view prefix,
                    std::vector<int>& out) {
  // A column the result lacks keeps -1. With the prefix "p", the column id is sought as "p.id"; if
  // a name occurs twice, the leftmost wins.
  out.assign(columns.size(), -1);
  const int count = sqlite3_column_count(s);
  std::string key;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    key.clear();
    if (!prefix.empty()) {
      key.append(prefix);
      key += '.';
    }
    key += columns[i].sqlName;
    for (int col = 0; col < count; ++col) {
      const char* name = sqlite3_column_name(s, col);
      if (name && key == name) {
        out[i] = col;
        break;
      }
    }
  }
}

// Bit i of the mask stands for columns[i], so a table can have at most 64 columns, and values must
// be bound in column order. For columns id, server_id, project_id the mask 0b101 inserts id and
// project_id with two marks.
Sql writeStatement(TableId table, const char* sqlName, std::span<const ColumnSpec> columns, WriteKind kind,
                   std::uint64_t mask) {
  static std::mutex mutex;
  static std::map<std::tuple<int, int, std::uint64_t>, Sql> cache;
  const auto key = std::make_tuple(int(table), int(kind), mask);
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
  }
  std::string sql;
  const std::string name = quoted(sqlName);
  if (kind == WriteKind::update) {
    sql = "UPDATE " + name + " SET ";
    bool first = true;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!(mask & (std::uint64_t(1) << i))) continue;
      if (!first) sql += ", ";
      first = false;
      sql += quoted(columns[i].sqlName) + " = ?";
    }
    // The text stops here: the caller adds the condition, and the mask must have at least one bit
    // for the SET list to be valid.
    sql += " WHERE ";
  } else {
    sql = "INSERT INTO " + name;
    std::string names, marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (!(mask & (std::uint64_t(1) << i))) continue;
      if (!names.empty()) {
        names += ", ";
        marks += ", ";
      }
      names += quoted(columns[i].sqlName);
      marks += '?';
    }
    if (names.empty()) {
      sql += " DEFAULT VALUES";
    } else {
      sql += " (" + names + ") VALUES (" + marks + ")";
    }
    if (kind == WriteKind::upsert) {
      // Overwrite the present columns of an existing row in place; never
      // delete and re-insert, so its rowid and its children stay.
      std::string sets;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!(mask & (std::uint64_t(1) << i)) || std::string_view(columns[i].sqlName) == "id") continue;
        if (!sets.empty()) sets += ", ";
        sets += quoted(columns[i].sqlName) + " = excluded." + quoted(columns[i].sqlName);
      }
      // With only id present there is nothing to overwrite, so an existing row is left as it is.
      sql += sets.empty() ? " ON CONFLICT(\"id\") DO NOTHING" : " ON CONFLICT(\"id\") DO UPDATE SET " + sets;
    }
  }
  Sql made = Sql::fromDeclarations(sql);
  std::lock_guard lock(mutex);
  // The text was built without the lock, so two threads may both get here; the first entry stays,
  // and both hold the same interned text.
  cache.emplace(key, made);
  return made;
}

}  // namespace korvane::schema
