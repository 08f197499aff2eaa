#pragma once

// The database side of the sync cycle's steps: each runs inside one job on
// the database worker and gets everything it needs as values, so that the
// coroutine of the cycle only waits, sends and counts.

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

#include "core/database/daos/sync_dao.h"
#include "core/database/tx.h"
#include "core/utils/json_writer.h"

namespace korvane::sync_steps {

// One push request in the making.
struct PushBatch {
  std::vector<PendingOperationRow> read;       // the whole batch as read (all taken)
  std::map<qint64, PendingOperationRow> live;  // the rows sent, by outbox id
  std::map<QString, qint64> opIds;             // op id -> outbox id
  JsonArrayWriter ops;                         // the operation objects, in outbox id order
};

// Reads the next batch, deletes the rows it supersedes or cannot send, marks
// the rest "syncing" and builds their operation objects.
PushBatch planPushBatch(Tx& tx, const SyncDao& dao, const QSet<qint64>& taken, int batchSize);

struct PushAnswerCounts {
  int applied = 0;
  int stale = 0;
  int rejected = 0;
  int recalculated = 0;
  QStringList rejectedMessages;
  QStringList failures;
};

// Writes one push answer back, inside one transaction with a savepoint per
// applied or stale result.
PushAnswerCounts writePushAnswer(Tx& tx, const SyncDao& dao, const PushBatch& batch, const QJsonObject& answer,
                                 const QDateTime& now, int maxConflictAttempts);

// What the engine reads of one pull answer.
struct PullPage {
  std::vector<QJsonObject> records;
  std::optional<QDateTime> serverTime;
  bool hasMore = false;
  std::optional<QString> nextCursor;
};
// Throws std::runtime_error for a "next_cursor" that is neither text nor null.
PullPage readPullPage(const QJsonObject& answer);

// True when another outbox row (any status) than this one exists for the record.
bool hasOtherOutboxWork(Tx& tx, const QString& table, const QString& entityId, qint64 outboxId);

// True when the local row exists and carries a server id.
bool serverIdOfRow(Tx& tx, const QString& table, const QString& id);

// The record of a by-id answer: "data" when it holds an object, else the
// object itself; none for anything else.
std::optional<QJsonObject> recordOfByIdAnswer(const QJsonValue& answer);

// Writes the server's copy over the local row; when the record has other
// outbox work only its server id and version.
void restoreServerCopy(Tx& tx, const QString& table, const QString& rowId, qint64 outboxId, QJsonObject record,
                       const QDateTime& now);

using ::korvane::PendingOperationRow;

}  // namespace korvane::sync_steps
