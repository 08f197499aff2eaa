/*
 * Reads and writes statements and their items, two tables tied by statement_id. Streams and
 * one-shot reads mostly share a static query that takes a Tx, so a caller inside a transaction
 * gets the same rows as a listener. Items carry their own is_deleted flag, and deleting a
 * statement does not change it. Reads by project therefore join to the statement to hide such
 * items, while reads by statement id look at the items alone.
 */
#include "core/database/daos/statements_dao.h"

#include "core/database/daos/dao_support.h"

namespace korvane {

const StatementsTable& StatementsDao::statementsTable() const { return m_db.statementsTable(); }
const StatementItemsTable& StatementsDao::statementItemsTable() const { return m_db.statementItemsTable(); }

Stream<std::vector<StatementRow>> StatementsDao::watchByProject(const QString& projectId) const {
  return dao::watch(m_db, {TableId::statements}, [projectId](Tx& tx) { return getByProject(tx, projectId); });
}

QFuture<std::vector<StatementRow>> StatementsDao::getByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getByProject(tx, projectId); });
}

std::vector<StatementRow> StatementsDao::getByProject(Tx& tx, const QString& projectId) {
  // created_at and then rowid break ties on date, so the order is fully determined and does not
  // shift between reruns. getLatestByProject repeats this order and has to change with it.
  return tx.select<StatementRow>(
      "SELECT * FROM \"statements\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" DESC, "
      "\"created_at\" DESC, \"rowid\" DESC",
      projectId);
}

QFuture<std::optional<StatementRow>> StatementsDao::getLatestByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getLatestByProject(tx, projectId); });
}

std::optional<StatementRow> StatementsDao::getLatestByProject(Tx& tx, const QString& projectId) {
  // Uses the filter and order of getByProject with LIMIT 1, so it returns that list's first row.
  // Of two statements with the same date, the one with the later created_at wins; if those are
  // equal too, the higher rowid wins. A project with no live statement gives an empty optional.
  return tx.selectOne<StatementRow>(
      "SELECT * FROM \"statements\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" DESC, "
      "\"created_at\" DESC, \"rowid\" DESC LIMIT 1",
      projectId);
}

Stream<std::optional<StatementRow>> StatementsDao::watchById(const QString& id) const {
  // After a soft delete the rerun finds no live row, so listeners receive an empty optional.
  return dao::watch(m_db, {TableId::statements}, [id](Tx& tx) { return getById(tx, id); });
}

QFuture<std::optional<StatementRow>> StatementsDao::getById(const QString& id) const {
  return dao::read(m_db, [id](Tx& tx) { return getById(tx, id); });
}

std::optional<StatementRow> StatementsDao::getById(Tx& tx, const QString& id) {
  return tx.selectOne<StatementRow>("SELECT * FROM \"statements\" WHERE \"id\" = ? AND \"is_deleted\" = 0", id);
}

QFuture<bool> StatementsDao::isPushed(const QString& id) const {
  return dao::read(m_db, [id](Tx& tx) { return isPushed(tx, id); });
}

// Counts soft-deleted rows too, unlike getById, so a deleted statement that has a server id still
// gives true.
bool StatementsDao::isPushed(Tx& tx, const QString& id) { return dao::isPushed<StatementsSchema>(tx, id); }

qint64 StatementsDao::insertStatement(Tx& tx, const StatementsTableCompanion& companion) const {
  return tx.insert(companion);
}

int StatementsDao::updateStatement(Tx& tx, const StatementsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int StatementsDao::softDeleteStatement(Tx& tx, const QString& id) const {
  // Writes only the statements row. Its items stay live in their own table, and watchItems would
  // still list them.
  return dao::softDelete<StatementsTableCompanion>(tx, id);
}

Stream<std::vector<StatementItemRow>> StatementsDao::watchItems(const QString& statementId) const {
  // Runs oldest first, the reverse of the statement list, with the tie-breakers reversed as well.
  // Only statementItems is watched, since the query does not read the statement.
  return dao::watch(m_db, {TableId::statementItems}, [statementId](Tx& tx) {
    return tx.select<StatementItemRow>(
        "SELECT * FROM \"statement_items\" WHERE \"statement_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" ASC, "
        "\"created_at\" ASC, \"rowid\" ASC",
        statementId);
  });
}

QFuture<std::vector<StatementItemRow>> StatementsDao::getItemsByStatement(const QString& statementId) const {
  return dao::read(m_db, [statementId](Tx& tx) { return getItemsByStatement(tx, statementId); });
}

std::vector<StatementItemRow> StatementsDao::getItemsByStatement(Tx& tx, const QString& statementId) {
  // Same filter as watchItems but no ORDER BY, so callers that depend on order must sort.
  return tx.select<StatementItemRow>(
      "SELECT * FROM \"statement_items\" WHERE \"statement_id\" = ? AND \"is_deleted\" = 0", statementId);
}

Stream<std::vector<StatementItemRow>> StatementsDao::watchAllItemsByProject(const QString& projectId) const {
  // statements is in the set because the join reads its project_id and is_deleted. Without it,
  // soft-deleting a statement, which writes no item row, would leave its items in the list.
  return dao::watch(m_db, {TableId::statementItems, TableId::statements},
                    [projectId](Tx& tx) { return getItemsByProject(tx, projectId); });
}

QFuture<std::vector<StatementItemRow>> StatementsDao::getItemsByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getItemsByProject(tx, projectId); });
}

std::vector<StatementItemRow> StatementsDao::getItemsByProject(Tx& tx, const QString& projectId) {
  // The project is matched through the parent statement. Both flags are checked: the item's own,
  // and the statement's, because deleting a statement leaves its items unflagged. Selecting only
  // i.* keeps the statement's columns out of the item rows.
  return tx.select<StatementItemRow>(
      "SELECT \"i\".* FROM \"statement_items\" AS \"i\" JOIN \"statements\" AS \"s\" ON \"s\".\"id\" = "
      "\"i\".\"statement_id\""
      " WHERE \"i\".\"is_deleted\" = 0 AND \"s\".\"project_id\" = ? AND \"s\".\"is_deleted\" = 0",
      projectId);
}

qint64 StatementsDao::insertItem(Tx& tx, const StatementItemsTableCompanion& companion) const {
  return tx.insert(companion);
}

int StatementsDao::updateItem(Tx& tx, const StatementItemsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int StatementsDao::softDeleteItem(Tx& tx, const QString& id) const {
  return dao::softDelete<StatementItemsTableCompanion>(tx, id);
}

}  // namespace korvane
