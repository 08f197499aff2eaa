/*
 * Reads statements and items as streams of domain records and writes them together with their
 * outbox entries. The watch methods convert each emission of the DAO through StatementModel. Each
 * write opens one transaction, changes the row first and queues the operation second, so a change
 * that throws never reaches the queue. Updates and deletes also require that a row was really
 * changed, while the add methods make no such check.
 */
#include "features/statements/data/statement_repository_impl.h"

#include "core/database/daos/dao_support.h"
#include "core/database/missing_record_exception.h"
#include "core/state/stream_map.h"
#include "core/utils/json_writer.h"
#include "features/statements/data/statement_model.h"

namespace korvane {

namespace {

// A removal needs no more than the id, so it is built here and not from a record, which the delete
// methods do not have.
QString deletePayload(const QString& id) { return JsonObjectWriter().add(QStringLiteral("id"), id).toString(); }

}  // namespace

// The rows keep the order the DAO gives them, so the latest-first rule of the interface rests on
// its query.
Stream<std::vector<Statement>> StatementRepositoryImpl::watchByProject(const QString& projectId) const {
  return mapStream(m_statementsDao.watchByProject(projectId), [](const std::vector<StatementRow>& rows) {
    std::vector<Statement> statements;
    statements.reserve(rows.size());
    for (const auto& row : rows) statements.push_back(StatementModel::fromRow(row));
    return statements;
  });
}

Stream<std::optional<Statement>> StatementRepositoryImpl::watchById(const QString& statementId) const {
  return mapStream(m_statementsDao.watchById(statementId),
                   [](const std::optional<StatementRow>& row) -> std::optional<Statement> {
                     // The lambda spells out its return type because nullopt and a Statement would
                     // otherwise be deduced as two different types.
                     if (!row) return std::nullopt;
                     return StatementModel::fromRow(*row);
                   });
}

Stream<std::vector<StatementItem>> StatementRepositoryImpl::watchItems(const QString& statementId) const {
  return mapStream(m_statementsDao.watchItems(statementId), [](const std::vector<StatementItemRow>& rows) {
    std::vector<StatementItem> items;
    items.reserve(rows.size());
    for (const auto& row : rows) items.push_back(StatementModel::itemFromRow(row));
    return items;
  });
}

QFuture<void> StatementRepositoryImpl::addStatement(const Statement& statement) const {
  // The lambda captures the DAOs through these references and not through this object, so the DAOs
  // themselves must outlive the transaction. The statement is captured by value because the work
  // may run after the caller's own has gone.
  const StatementsDao& statements = m_statementsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&statements, &sync, statement](Tx& tx) {
    statements.insertStatement(tx, StatementModel::toInsertCompanion(statement));
    sync.enqueueOperation(tx, EntityTable::statements, statement.id, OperationType::create,
                          StatementModel::statementToJson(statement));
  });
}

QFuture<void> StatementRepositoryImpl::updateStatement(const Statement& statement) const {
  const StatementsDao& statements = m_statementsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&statements, &sync, statement](Tx& tx) {
    // A row deleted here or by a sync is gone: its edit fails and queues nothing.
    const bool live = StatementsDao::getById(tx, statement.id).has_value();
    // The DAO update runs only for a live row. Otherwise 0 stands for "no row changed", and
    // requireChanged throws before anything is queued.
    MissingRecordException::requireChanged(
        live ? statements.updateStatement(tx, StatementModel::toUpdateCompanion(statement)) : 0);
    // The payload is the whole statement as passed in, not just the fields that differ from the
    // stored row.
    sync.enqueueOperation(tx, EntityTable::statements, statement.id, OperationType::update,
                          StatementModel::statementToJson(statement));
  });
}

QFuture<void> StatementRepositoryImpl::deleteStatement(const QString& statementId) const {
  const StatementsDao& statements = m_statementsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&statements, &sync, statementId](Tx& tx) {
    // Deleting the same id twice fails the second time, since no live row is left, and so queues
    // one removal and not two.
    MissingRecordException::requireChanged(statements.softDeleteStatement(tx, statementId));
    sync.enqueueOperation(tx, EntityTable::statements, statementId, OperationType::remove, deletePayload(statementId));
  });
}

QFuture<void> StatementRepositoryImpl::addItem(const StatementItem& item) const {
  const StatementsDao& statements = m_statementsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&statements, &sync, item](Tx& tx) {
    // The parent statement is not looked up here; the item is inserted with whatever statementId
    // it carries.
    statements.insertItem(tx, StatementModel::itemToInsertCompanion(item));
    sync.enqueueOperation(tx, EntityTable::statementItems, item.id, OperationType::create,
                          StatementModel::itemToJson(item));
  });
}

QFuture<void> StatementRepositoryImpl::updateItem(const StatementItem& item) const {
  const StatementsDao& statements = m_statementsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&statements, &sync, item](Tx& tx) {
    // Same guard as in updateStatement: a deleted item must not be edited, and its edit must not
    // follow the removal into the queue.
    const bool live = dao::liveById<StatementItemRow>(tx, item.id).has_value();
    MissingRecordException::requireChanged(live ? statements.updateItem(tx, StatementModel::itemToUpdateCompanion(item))
                                                : 0);
    sync.enqueueOperation(tx, EntityTable::statementItems, item.id, OperationType::update,
                          StatementModel::itemToJson(item));
  });
}

QFuture<void> StatementRepositoryImpl::deleteItem(const QString& itemId) const {
  const StatementsDao& statements = m_statementsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&statements, &sync, itemId](Tx& tx) {
    // The count is checked before queueing, so an unknown id leaves no removal behind for the
    // server.
    MissingRecordException::requireChanged(statements.softDeleteItem(tx, itemId));
    sync.enqueueOperation(tx, EntityTable::statementItems, itemId, OperationType::remove, deletePayload(itemId));
  });
}

// Answers from the local row alone; no request is sent.
QFuture<bool> StatementRepositoryImpl::isPushed(const QString& statementId) const {
  return m_statementsDao.isPushed(statementId);
}

}  // namespace korvane
