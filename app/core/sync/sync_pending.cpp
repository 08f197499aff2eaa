/*
 * Translates outbox rows and cycle reports into the values the screens use, without touching the
 * database. Single rows become pending operations or problems, and the operations are then folded
 * into an index with one state per record, under the key syncPendingKey builds.
 */
#include "core/sync/sync_pending.h"

namespace korvane {

QString syncPendingKey(const QString& table, const QString& rowId) { return table + QLatin1Char(':') + rowId; }

PendingSyncOperation pendingSyncOperationOf(const PendingOperationRow& row) {
  // Any status other than "failed" and "syncing" shows as pending.
  SyncPendingState state = SyncPendingState::pending;
  if (row.status == QLatin1String("failed")) {
    state = SyncPendingState::failed;
  } else if (row.status == QLatin1String("syncing")) {
    state = SyncPendingState::syncing;
  }
  return {row.entityTable, row.entityId, state};
}

SyncProblem syncProblemOf(const PendingOperationRow& row) {
  return {row.id,
          row.entityTable,
          row.entityId,
          row.operationType,
          row.errorMessage.value_or(kRejectedWithoutMessage),
          static_cast<qint64>(row.attemptCount)};
}

PendingSyncIndex pendingSyncIndexOf(const std::vector<PendingSyncOperation>& operations) {
  PendingSyncIndex index;
  for (const auto& op : operations) {
    const QString key = syncPendingKey(op.table, op.rowId);
    const auto it = index.constFind(key);
    // Relies on the enum's order: pending, failed, syncing for one record ends as failed, since
    // syncing is weaker and skipped.
    if (it != index.constEnd() && *it >= op.state) continue;
    index.insert(key, op.state);
  }
  return index;
}

QStringList rejectedMessagesOf(const SyncCycleReport& report) {
  QStringList texts;
  for (const auto& message : report.rejectedMessages) {
    if (!texts.contains(message)) texts << message;
  }
  if (!report.failures.isEmpty() && !texts.contains(kApplyFailedMessage)) texts << kApplyFailedMessage;
  return texts;
}

bool refreshesServerFigures(const SyncCycleReport& report) {
  // A cycle that ended in an error gives false even when it had already applied something.
  if (report.error.has_value()) return false;
  return report.applied > 0 || report.stale > 0 || report.pulled > 0 || report.recalculated > 0;
}

}  // namespace korvane
