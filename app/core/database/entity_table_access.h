#pragma once

// Work on whichever of the twelve entity tables a name from outside the code
// selects (an outbox row's entity_table, a server record's table). The name
// picks a declaration by exact match or nothing happens; it never reaches
// SQL text, which comes from the declarations only.

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

#include "core/database/daos/dao_support.h"
#include "core/database/table_set.h"
#include "core/database/tables/schema.h"
#include "core/database/tx.h"

namespace korvane {

// Calls f(SchemaTag<S>) for the table named `name`; false, without calling
// f, when the name is not exactly one of the twelve entity tables.
template <typename F>
bool withEntityTableNamed(QStringView name, F&& f) {
  const auto table = entityTableFromName(name);
  if (!table) return false;
  visitEntityTable(*table, std::forward<F>(f));
  return true;
}

// Sets the present columns of a companion that fill(companion&) builds on the
// row with this id of the named table. Result: the rows changed (0 when no
// row has the id), or none when the name selects no entity table and nothing
// was written.
template <typename Fill>
std::optional<int> updateEntityRowByName(Tx& tx, QStringView tableName, const QString& id, Fill&& fill) {
  std::optional<int> changed;
  withEntityTableNamed(tableName, [&](auto tag) {
    using S = typename decltype(tag)::Schema;
    typename S::Companion companion;
    fill(companion);
    changed = tx.updateById(id, companion);
  });
  return changed;
}

// The soft delete of the DAOs on the given entity table: is_deleted = 1 and
// updated_at moved forward on the live row with this id. Returns 1, or 0
// when it is missing or already deleted.
inline int softDeleteEntityRow(Tx& tx, EntityTable table, const QString& id) {
  int changed = 0;
  visitEntityTable(table, [&](auto tag) {
    using S = typename decltype(tag)::Schema;
    changed = dao::softDelete<typename S::Companion>(tx, id);
  });
  return changed;
}

}  // namespace korvane
