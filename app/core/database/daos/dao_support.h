#pragma once

// What the six entity DAOs share: running a read on the worker, the live
// form of a read, the soft delete and the pushed check. Kept generic over
// the table declarations so that no DAO repeats them.

#include <QFuture>
#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/tx.h"
#include "core/state/stream.h"
#include "core/utils/timestamps.h"

namespace korvane::dao {

// A one-shot read: the body runs on the worker, the result arrives as a future.
template <typename F, typename R = std::invoke_result_t<F&, Tx&>>
QFuture<R> read(AppDatabase& db, F body) {
  return db.run(std::move(body));
}

// The live form of a read: runs when listened to and after every committed
// transaction that wrote one of `tables`.
template <typename F, typename R = std::invoke_result_t<F&, Tx&>>
Stream<R> watch(AppDatabase& db, TableSet tables, F body) {
  return db.watch<R>(tables, std::function<R(Tx&)>(std::move(body)));
}

// An update of the present columns on the row with the companion's id; a
// companion without an id is refused before any SQL runs.
template <typename Companion>
int updateById(Tx& tx, const Companion& companion) {
  if (!companion.id.hasValue()) {
    throw std::invalid_argument(std::string(Companion::Schema::kCompanionTypeName) +
                                ": an update needs the id of the row it changes");
  }
  return tx.updateById(companion.id.value(), companion);
}

// Soft delete: read the row whatever its flag; when it exists and is live
// set exactly is_deleted = 1 and updated_at = nextUpdatedAt of the stored
// update time. Returns the number of rows changed: 1, or 0 when the row is
// missing or already deleted (nothing is written then).
template <typename Companion>
int softDelete(Tx& tx, const QString& id) {
  using S = typename Companion::Schema;
  using Row = typename S::Row;
  static const Sql byId =
      Sql::fromDeclarations(std::string("SELECT * FROM ") + schema::quoted(S::kSqlName) + " WHERE \"id\" = ?");
  const std::optional<Row> row = tx.selectOne<Row>(byId, id);
  if (!row || row->isDeleted) return 0;
  Companion change;
  change.isDeleted = true;
  change.updatedAt = nextUpdatedAt(row->updatedAt);
  return tx.updateById(id, change);
}

// The live row with this id; none when it is missing or deleted.
template <typename Row>
std::optional<Row> liveById(Tx& tx, const QString& id) {
  static const Sql sql = Sql::fromDeclarations(std::string("SELECT * FROM ") + schema::quoted(Row::Schema::kSqlName) +
                                               " WHERE \"id\" = ? AND \"is_deleted\" = 0");
  return tx.selectOne<Row>(sql, id);
}

// True when a row with this id has a server id, deleted or not.
template <typename S>
bool isPushed(Tx& tx, const QString& id) {
  static const Sql sql = Sql::fromDeclarations(std::string("SELECT 1 FROM ") + schema::quoted(S::kSqlName) +
                                               " WHERE \"id\" = ? AND \"server_id\" IS NOT NULL LIMIT 1");
  return tx.scalar<qint64>(sql, id).has_value();
}

}  // namespace korvane::dao
