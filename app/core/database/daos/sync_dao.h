#pragma once

// The outbox DAO. Each local change is queued as one pending_operations row
// in the same transaction as the change; the sync engine takes them in
// batches of 20, marks, settles and fails them.
//
// Every operation has a form that joins the caller's transaction (Tx&) and,
// except enqueueOperation which always belongs to the caller's transaction,
// a form that runs as its own job and returns a future.

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/tables/pending_operations_table.h"

namespace korvane {

// Stored as "create", "update", "delete".
enum class OperationType { create, update, remove };
// Stored as "pending", "syncing", "failed".
enum class OutboxStatus { pending, syncing, failed };

QString operationTypeText(OperationType op);
QString outboxStatusText(OutboxStatus status);
std::optional<OperationType> operationTypeFromText(QStringView text);

class SyncDao {
 public:
  explicit SyncDao(AppDatabase& db);

  AppDatabase& attachedDatabase() const { return m_db; }
  const PendingOperationsTable& pendingOperationsTable() const { return m_db.pendingOperationsTable(); }

  // Replaces "now" (tests).
  void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

  // --- inside the caller's transaction ------------------------------------

  // Queues one operation: created_at now, attempt 0, status "pending".
  void enqueueOperation(Tx& tx, EntityTable table, const QString& entityId, OperationType operation,
                        const QString& payloadJson) const;
  bool hasUnsyncedOperations(Tx& tx) const;
  // At most 20 "pending" rows whose id is not yet taken by this push, by id.
  std::vector<PendingOperationRow> getNextBatch(Tx& tx, const QSet<qint64>& takenIds) const;
  // The same for a push that has taken every row up to afterId: at most 20
  // "pending" rows with a higher id, by id. A walk along the primary key, so
  // each batch costs the same however long the outbox is.
  std::vector<PendingOperationRow> getNextBatchAfter(Tx& tx, qint64 afterId) const;
  // Its query. "+status" keeps the planner off the (status, created_at)
  // index, which would read and sort every pending row for each batch.
  static constexpr Sql kNextBatchAfterQuery =
      "SELECT * FROM pending_operations WHERE id > ? AND +status = 'pending' ORDER BY id ASC LIMIT 20";
  void markSyncing(Tx& tx, const QList<qint64>& ids) const;
  // attemptCount is the new total. permanent: "failed", else back to "pending".
  void markFailed(Tx& tx, qint64 id, qint64 attemptCount, const std::optional<QString>& errorMessage,
                  bool permanent) const;
  void deleteOperation(Tx& tx, qint64 id) const;
  // Deletes the rows; an empty list issues no statement.
  void markSyncedMany(Tx& tx, const QList<qint64>& ids) const;
  void resetSyncing(Tx& tx) const;
  void resetToPending(Tx& tx, qint64 id) const;
  std::vector<PendingOperationRow> getAllOperations(Tx& tx) const;
  std::vector<PendingOperationRow> getFailedOperations(Tx& tx) const;

  // --- as their own jobs ----------------------------------------------------

  QFuture<bool> hasUnsyncedOperations() const;
  QFuture<std::vector<PendingOperationRow>> getNextBatch(const QSet<qint64>& takenIds) const;
  QFuture<void> markSyncing(const QList<qint64>& ids) const;
  QFuture<void> markFailed(qint64 id, qint64 attemptCount, const std::optional<QString>& errorMessage,
                           bool permanent) const;
  QFuture<void> deleteOperation(qint64 id) const;
  QFuture<void> markSyncedMany(const QList<qint64>& ids) const;
  QFuture<void> resetSyncing() const;
  QFuture<void> resetToPending(qint64 id) const;

  // Every row, oldest created_at first.
  Stream<std::vector<PendingOperationRow>> watchAllOperations() const;
  // The "failed" rows, newest created_at first.
  Stream<std::vector<PendingOperationRow>> watchFailedOperations() const;

 private:
  QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

  AppDatabase& m_db;
  std::function<QDateTime()> m_clock;
};

}  // namespace korvane
