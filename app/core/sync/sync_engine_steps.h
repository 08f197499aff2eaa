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

// Reads the next batch (the pending rows after the last one taken by this
// push), deletes the rows it supersedes or cannot send, marks the rest
// "syncing" and builds their operation objects.
PushBatch planPushBatch(Tx& tx, const SyncDao& dao, qint64 lastTaken, int batchSize);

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

// A push or pull answer must be an object holding `key` (an array; for the
// pull's records null too). Anything else is the ApiException of an
// unexpected answer.
void requireAnswerWith(const QJsonValue& answer, QLatin1String key);

// Adds the ids of the records of the synced tables that have references.
void notePulledIds(const std::vector<QJsonObject>& records, std::map<EntityTable, QStringList>& ids);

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
