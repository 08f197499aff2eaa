#pragma once

// The outbox as the screens see it: per row its pending state (for the
// badges and the banner), the refused rows (for the problems sheet), and the
// rules that turn a cycle's report into toasts and server-figure refreshes.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

#include "core/database/tables/pending_operations_table.h"
#include "core/sync/sync_cycle_report.h"

namespace korvane {

// In order of strength: a failed row outranks a syncing one, which outranks a pending one.
enum class SyncPendingState { pending, syncing, failed };

struct PendingSyncOperation {
  QString table;
  QString rowId;
  SyncPendingState state = SyncPendingState::pending;
  bool operator==(const PendingSyncOperation&) const = default;
};

struct SyncProblem {
  qint64 outboxId = 0;
  QString table;
  QString rowId;
  QString action;  // "create", "update" or "delete"
  QString message;
  qint64 attempts = 0;
  bool operator==(const SyncProblem&) const = default;
};

using PendingSyncIndex = QHash<QString, SyncPendingState>;

inline const QString kRejectedWithoutMessage = QStringLiteral("مرفوض من الخادم");
inline const QString kApplyFailedMessage = QStringLiteral("تعذّر تطبيق بعض السجلات الواردة من الخادم");

// table + ":" + row id
QString syncPendingKey(const QString& table, const QString& rowId);

PendingSyncOperation pendingSyncOperationOf(const PendingOperationRow& row);
SyncProblem syncProblemOf(const PendingOperationRow& row);

// Per row the strongest state of its outbox rows; on equal strength the first stays.
PendingSyncIndex pendingSyncIndexOf(const std::vector<PendingSyncOperation>& operations);

// The texts a finished cycle shows as error toasts: its distinct rejection
// messages in order, then the apply-failure text when pulled records failed.
QStringList rejectedMessagesOf(const SyncCycleReport& report);

// Whether the server figures are worth fetching again after this cycle: it
// ended without error and wrote something that the server computes from.
bool refreshesServerFigures(const SyncCycleReport& report);

}  // namespace korvane
