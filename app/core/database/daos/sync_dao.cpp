/*
 * Moves outbox rows through their life: a row is inserted as pending, goes to syncing while it is
 * pushed, and is then deleted on success or set back to pending or failed. No status exists for a
 * synced row, so a row still in the table is unsynced work. The overloads that take a Tx hold the
 * SQL; those that return a future copy their arguments into a job and call the Tx overload there,
 * reads through run and writes through transaction.
 */
#include "core/database/daos/sync_dao.h"

namespace korvane {

namespace {

using Companion = PendingOperationsTableCompanion;

// Lets a list of any length travel as one bound value, which json_each turns back into one row per
// id.
QString idsJson(const QList<qint64>& ids) { return Tx::jsonArray(std::vector<qint64>(ids.begin(), ids.end())); }

}  // namespace

// This text is what the table stores, so remove must stay "delete" for existing rows to be read
// back.
QString operationTypeText(OperationType op) {
  switch (op) {
    case OperationType::create:
      return QStringLiteral("create");
    case OperationType::update:
      return QStringLiteral("update");
    case OperationType::remove:
      return QStringLiteral("delete");
  }
  // Reached only by a value outside the enum; without a default case the compiler can warn when a
  // new enumerator is left out.
  return QStringLiteral("create");
}

// Compares against operationTypeText, so both directions share one mapping. The match is exact:
// "delete" gives remove, while "remove" or "Delete" gives none.
std::optional<OperationType> operationTypeFromText(QStringView text) {
  for (auto op : {OperationType::create, OperationType::update, OperationType::remove}) {
    if (text == operationTypeText(op)) return op;
  }
  return std::nullopt;
}

// The queries below and kNextBatchAfterQuery spell these words out as literals, so a changed word
// has to change there too.
QString outboxStatusText(OutboxStatus status) {
  switch (status) {
    case OutboxStatus::pending:
      return QStringLiteral("pending");
    case OutboxStatus::syncing:
      return QStringLiteral("syncing");
    case OutboxStatus::failed:
      return QStringLiteral("failed");
  }
  return QStringLiteral("pending");
}

SyncDao::SyncDao(AppDatabase& db) : m_db(db) {}

void SyncDao::enqueueOperation(Tx& tx, EntityTable table, const QString& entityId, OperationType operation,
                               const QString& payloadJson) const {
  const auto name = entityTableName(table);
  tx.insert(Companion::insert({
      .entityTable = QString::fromLatin1(name.data(), qsizetype(name.size())),
      .entityId = entityId,
      .operationType = operationTypeText(operation),
      .payloadJson = payloadJson,
      .createdAt = now(),
  }));
}

// Failed rows count as well: one permanently failed operation keeps this true until it is deleted.
bool SyncDao::hasUnsyncedOperations(Tx& tx) const {
  return tx
      .scalar<bool>("SELECT EXISTS (SELECT 1 FROM pending_operations WHERE status IN ('pending', 'syncing', 'failed'))")
      .value_or(false);
}

// The exclusion matters because markFailed can return a row to pending during the same push, which
// would otherwise fetch it again. With ids 1 to 25 pending and 1 to 20 taken, the result is 21 to
// 25; an empty set excludes nothing.
std::vector<PendingOperationRow> SyncDao::getNextBatch(Tx& tx, const QSet<qint64>& takenIds) const {
  // The taken ids travel as one bound JSON text: a long push can never hit
  // SQLite's limit on bound variables.
  const QString taken = Tx::jsonArray(std::vector<qint64>(takenIds.begin(), takenIds.end()));
  return tx.select<PendingOperationRow>(
      "SELECT * FROM pending_operations WHERE status = 'pending' "
      "AND id NOT IN (SELECT value FROM json_each(?)) ORDER BY id ASC LIMIT 20",
      taken);
}

// A row that falls back to pending at or below afterId is not seen again until a caller passes a
// lower afterId.
std::vector<PendingOperationRow> SyncDao::getNextBatchAfter(Tx& tx, qint64 afterId) const {
  return tx.select<PendingOperationRow>(kNextBatchAfterQuery, afterId);
}

void SyncDao::markSyncing(Tx& tx, const QList<qint64>& ids) const {
  if (ids.isEmpty()) return;
  tx.update(Companion{.status = outboxStatusText(OutboxStatus::syncing)}, "id IN (SELECT value FROM json_each(?))",
            idsJson(ids));
}

// attemptCount overwrites the stored number, so the caller does the adding. A non-permanent
// failure makes the row eligible for the next batch query at once; no delay is applied here.
void SyncDao::markFailed(Tx& tx, qint64 id, qint64 attemptCount, const std::optional<QString>& errorMessage,
                         bool permanent) const {
  tx.update(Companion{.attemptCount = attemptCount,
                      .lastAttemptAt = now(),
                      .status = outboxStatusText(permanent ? OutboxStatus::failed : OutboxStatus::pending),
                      .errorMessage = errorMessage},
            "id = ?", id);
}

void SyncDao::deleteOperation(Tx& tx, qint64 id) const {
  tx.execute("DELETE FROM pending_operations WHERE id = ?", id);
}

void SyncDao::markSyncedMany(Tx& tx, const QList<qint64>& ids) const {
  if (ids.isEmpty()) return;
  tx.execute("DELETE FROM pending_operations WHERE id IN (SELECT value FROM json_each(?))", idsJson(ids));
}

// Rows left in syncing match neither batch query, so this is what makes them eligible again. It
// takes every syncing row, including those of a push still under way, and keeps their attempt
// counts and errors.
void SyncDao::resetSyncing(Tx& tx) const {
  tx.update(Companion{.status = outboxStatusText(OutboxStatus::pending)}, "status = 'syncing'");
}

void SyncDao::resetToPending(Tx& tx, qint64 id) const {
  // The explicit null clears the old error, whereas a field left out of the companion, such as the
  // last attempt time, keeps its value. The id stays too, so the row regains its old place in the
  // queue.
  tx.update(Companion{.attemptCount = qint64(0),
                      .status = outboxStatusText(OutboxStatus::pending),
                      .errorMessage = Value<QString>::null()},
            "id = ?", id);
}

// Same-second rows keep the order in which they were queued (id).
std::vector<PendingOperationRow> SyncDao::getAllOperations(Tx& tx) const {
  return tx.select<PendingOperationRow>("SELECT * FROM pending_operations ORDER BY created_at ASC, id ASC");
}

std::vector<PendingOperationRow> SyncDao::getFailedOperations(Tx& tx) const {
  return tx.select<PendingOperationRow>(
      "SELECT * FROM pending_operations WHERE status = 'failed' ORDER BY created_at DESC, id DESC");
}

// The job captures this, so the DAO has to outlive it; the same holds for the other jobs and the
// watches below.
QFuture<bool> SyncDao::hasUnsyncedOperations() const {
  return m_db.run([this](Tx& tx) { return hasUnsyncedOperations(tx); });
}

QFuture<std::vector<PendingOperationRow>> SyncDao::getNextBatch(const QSet<qint64>& takenIds) const {
  return m_db.run([this, takenIds](Tx& tx) { return getNextBatch(tx, takenIds); });
}

QFuture<void> SyncDao::markSyncing(const QList<qint64>& ids) const {
  // An empty list still opens a transaction, since the check for it sits in the Tx overload.
  return m_db.transaction([this, ids](Tx& tx) { markSyncing(tx, ids); });
}

QFuture<void> SyncDao::markFailed(qint64 id, qint64 attemptCount, const std::optional<QString>& errorMessage,
                                  bool permanent) const {
  return m_db.transaction([this, id, attemptCount, errorMessage, permanent](Tx& tx) {
    markFailed(tx, id, attemptCount, errorMessage, permanent);
  });
}

QFuture<void> SyncDao::deleteOperation(qint64 id) const {
  return m_db.transaction([this, id](Tx& tx) { deleteOperation(tx, id); });
}

QFuture<void> SyncDao::markSyncedMany(const QList<qint64>& ids) const {
  return m_db.transaction([this, ids](Tx& tx) { markSyncedMany(tx, ids); });
}

QFuture<void> SyncDao::resetSyncing() const {
  return m_db.transaction([this](Tx& tx) { resetSyncing(tx); });
}

QFuture<void> SyncDao::resetToPending(qint64 id) const {
  return m_db.transaction([this, id](Tx& tx) { resetToPending(tx, id); });
}

Stream<std::vector<PendingOperationRow>> SyncDao::watchAllOperations() const {
  return m_db.watch<std::vector<PendingOperationRow>>({TableId::pendingOperations},
                                                      [this](Tx& tx) { return getAllOperations(tx); });
}

Stream<std::vector<PendingOperationRow>> SyncDao::watchFailedOperations() const {
  return m_db.watch<std::vector<PendingOperationRow>>({TableId::pendingOperations},
                                                      [this](Tx& tx) { return getFailedOperations(tx); });
}

}  // namespace korvane
