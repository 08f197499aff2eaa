/*
 * Turns outbox rows into push operations, writes the server's answers back and prepares pulled or
 * restored records for the local tables. planPushBatch gives every sent row a new op id and keeps
 * the mapping in PushBatch; writePushAnswer needs that same batch to find the row behind each
 * result. Both rely on the outbox table to tell whether a record has further local changes, in
 * which case the server's content must not replace the local one. An answer passes
 * requireAnswerWith before its arrays are read, since the readers take a missing array as an empty
 * one.
 */
#include "core/sync/sync_engine_steps.h"

#include <QJsonArray>
#include <QUuid>

#include <cmath>
#include <stdexcept>

#include "core/database/entity_table_access.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/sync/remote_record_codec.h"
#include "core/sync/remote_records_applier.h"
#include "core/sync/sync_cycle_report.h"
#include "core/utils/number_format.h"

namespace korvane::sync_steps {
namespace {

const QString kCreate = QStringLiteral("create");
const QString kUpdate = QStringLiteral("update");
const QString kDelete = QStringLiteral("delete");

std::optional<QString> textOf(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  return std::nullopt;
}

// A version the server gave, truncated; none when it has no integer form,
// which leaves the column as it is.
std::optional<qint64> versionOf(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  // Drops the fraction, so 7.9 gives 7. The lower bound is compared with a plain less-than because
  // -2^63 itself fits into qint64; casting a value outside the range would be undefined behaviour.
  const double whole = std::trunc(value.toDouble());
  // 2^63 is the first double above the integer range.
  if (!std::isfinite(whole) || whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) return std::nullopt;
  return static_cast<qint64>(whole);
}

bool present(const QJsonValue& value) { return !value.isUndefined() && !value.isNull(); }

// The result's value, else the record's.
QJsonValue resultOrRecord(const QJsonObject& result, const QJsonObject& record, QLatin1String key) {
  const QJsonValue own = result.value(key);
  // A null counts as missing here: a result with "version": null and a record with version 6 gives
  // 6. When neither has the key the value is undefined.
  return present(own) ? own : record.value(key);
}

// "total_amount" of a recalculated invoice: a number, or a text with thousands commas.
std::optional<double> totalOf(const QJsonValue& value) {
  if (value.isDouble()) return value.toDouble();
  if (value.isString()) {
    bool ok = false;
    const double parsed = QString(value.toString()).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    return ok ? parsed : 0.0;
  }
  return std::nullopt;
}

QString unknownStatusText(const QJsonValue& status) {
  return QStringLiteral("حالة غير معروفة من الخادم: ") +
         (status.isString() ? status.toString() : QStringLiteral("null"));
}

}  // namespace

PushBatch planPushBatch(Tx& tx, const SyncDao& dao, qint64 lastTaken, int batchSize) {
  PushBatch batch;
  batch.read = dao.getNextBatchAfter(tx, lastTaken);
  // Rows cut off here are not marked or deleted, so they keep their state for a later batch.
  if (int(batch.read.size()) > batchSize) batch.read.resize(batchSize);
  if (batch.read.empty()) return batch;

  // The newest row of each record carries its current content; older ones
  // of the same batch have nothing left to say.
  std::map<QString, qint64> newest;
  // Records of which a row has been sent before: the server may know them
  // even without a server id here, when the answer to their create was lost.
  QSet<QString> maybeKnown;
  for (const auto& row : batch.read) {
    const QString key = row.entityTable + QLatin1Char(':') + row.entityId;
    // A key seen for the first time starts at 0 and the highest id wins. With rows 4 and 7 of one
    // record the entry ends as 7: row 4 is superseded, row 7 is sent.
    qint64& id = newest[key];
    id = std::max(id, row.id);
    // Looks at every row read, also those about to be superseded: an older create may carry the
    // attempt time while the newer delete of the same record has none.
    if (row.lastAttemptAt) maybeKnown.insert(key);
  }
  QList<qint64> superseded;
  QList<qint64> liveIds;
  std::vector<PendingOperationRow> live;
  for (const auto& row : batch.read) {
    if (newest[row.entityTable + QLatin1Char(':') + row.entityId] == row.id) {
      live.push_back(row);
      liveIds.append(row.id);
    } else {
      superseded.append(row.id);
    }
  }
  dao.markSyncedMany(tx, superseded);
  dao.markSyncing(tx, liveIds);

  // Every row is read with its full content; a delete sends only the id
  // unless it has to go as a create (below).
  std::vector<PendingOperationRow> reads = live;
  for (auto& row : reads) {
    // Changed in the copy only. The loop below goes through the unchanged rows and still sees the
    // real operation type.
    if (row.operationType == kDelete) row.operationType = kUpdate;
  }
  const auto records = RemoteRecordCodec::readOutboundBatch(tx, reads);
  QList<qint64> dropped;
  QList<qint64> sent;
  for (const auto& row : live) {
    const auto found = records.find(row.id);
    if (found == records.end()) {
      // No content could be read for this row, so there is nothing to send and it leaves the
      // outbox.
      dropped.append(row.id);
      continue;
    }
    const OutboundRecord& record = found->second;
    QString action = row.operationType;
    JsonText expectedVersion = JsonText::null();
    JsonObjectWriter payload = record.payload;
    if (!record.meta.serverId) {
      // The server never knew the record: an edit is its creation, a delete
      // is nothing. Unless a create of it went out and its answer was lost:
      // then the delete goes as a create of the deleted record, which the
      // server takes as the same record again.
      if (action == kDelete && !maybeKnown.contains(row.entityTable + QLatin1Char(':') + row.entityId)) {
        dropped.append(row.id);
        continue;
      }
      // An update of a record without a server id arrives here too, for example when its create
      // was superseded in this batch. The expected version stays null, as there is no server
      // version to compare with.
      action = kCreate;
    } else if (action != kCreate) {
      // Only updates and deletes of a record with a server id name the version they were based on;
      // a create goes without one.
      expectedVersion = JsonText::integer(record.meta.expectedVersion);
      if (action == kDelete) payload = RemoteRecordCodec::encodeDeletePayload(row.entityId);
    }
    // A new id for each sending, so an answer is matched to this batch and not to an earlier
    // attempt of the same row.
    const QString opId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    batch.ops.append(JsonObjectWriter()
                         .add(QStringLiteral("op_id"), opId)
                         .add(QStringLiteral("entity"), row.entityTable)
                         .add(QStringLiteral("entity_id"), row.entityId)
                         .add(QStringLiteral("action"), action)
                         .add(QStringLiteral("is_deleted"), record.meta.isDeleted)
                         .add(QStringLiteral("expected_version"), expectedVersion)
                         .add(QStringLiteral("payload"), payload));
    batch.opIds.emplace(opId, row.id);
    batch.live.emplace(row.id, row);
    sent.append(row.id);
  }
  // Remembered for the case above.
  if (!sent.isEmpty()) {
    // Stamped while planning, before any answer exists, so that the trace remains when the answer
    // gets lost. json_each() unpacks the whole id list from one bound parameter.
    tx.execute(
        "UPDATE \"pending_operations\" SET \"last_attempt_at\" = ? WHERE \"id\" IN (SELECT value FROM json_each(?))",
        QDateTime::currentDateTime(), Tx::jsonArray(std::vector<qint64>(sent.begin(), sent.end())));
  }
  // These rows were marked syncing together with the other live ones; without this step they would
  // stay in that state although no operation was built for them.
  dao.markSyncedMany(tx, dropped);
  return batch;
}

PushAnswerCounts writePushAnswer(Tx& tx, const SyncDao& dao, const PushBatch& batch, const QJsonObject& answer,
                                 const QDateTime& now, int maxConflictAttempts) {
  PushAnswerCounts counts;
  for (const QJsonValue& entry : answer.value(QLatin1String("results")).toArray()) {
    if (!entry.isObject()) continue;
    const QJsonObject result = entry.toObject();
    const QJsonValue opId = result.value(QLatin1String("op_id"));
    if (!opId.isString()) continue;
    const auto sent = batch.opIds.find(opId.toString());
    // A result with an op id that is not from this batch is ignored. A row that gets no result is
    // not touched here either and keeps the state planPushBatch gave it.
    if (sent == batch.opIds.end()) continue;
    const auto liveRow = batch.live.find(sent->second);
    if (liveRow == batch.live.end()) continue;
    const PendingOperationRow& row = liveRow->second;
    // Counts from the attempts the row had when the batch was read, with this answer included.
    // With a limit of 5, a row that had 3 attempts gets 4 and is tried again; one that had 4 gets
    // 5 and is marked permanent.
    const qint64 attempts = row.attemptCount + 1;
    const QString status = result.value(QLatin1String("status")).toString();

    if (status == QLatin1String("rejected")) {
      const QJsonValue given = result.value(QLatin1String("message"));
      const QString message = given.isString() ? given.toString() : sync_texts::kRejectedByServer;
      // A refusal is final at the first answer unless its code is VERSION_MISMATCH, the one case
      // in which sending again with another version can help.
      bool permanent = true;
      if (result.value(QLatin1String("code")).toString() == QLatin1String("VERSION_MISMATCH")) {
        // Sent again with the server's version when it told it; after as many
        // refusals as a stale write gets, the user decides.
        RemoteRecordCodec::applyServerMeta(tx, row.entityTable, row.entityId,
                                           textOf(result.value(QLatin1String("server_id"))), std::nullopt,
                                           versionOf(result.value(QLatin1String("version"))));
        permanent = attempts >= maxConflictAttempts;
      }
      dao.markFailed(tx, row.id, attempts, message, permanent);
      ++counts.rejected;
      counts.rejectedMessages.append(message);
      continue;
    }

    bool unknown = false;
    try {
      // Runs as a savepoint inside the outer transaction: the record change and the outbox change
      // of one result succeed or are undone together, and an exception leaves the other results of
      // the answer in place.
      tx.transaction([&](Tx& inner) {
        const QJsonValue recordValue = result.value(QLatin1String("record"));
        const QJsonObject record = recordValue.toObject();
        if (status == QLatin1String("applied")) {
          RemoteRecordCodec::applyServerMeta(
              inner, row.entityTable, row.entityId, textOf(result.value(QLatin1String("server_id"))),
              RemoteRecordCodec::parseTimestamp(result.value(QLatin1String("updated_at"))),
              versionOf(result.value(QLatin1String("version"))));
          dao.deleteOperation(inner, row.id);
        } else if (status == QLatin1String("stale") &&
                   result.value(QLatin1String("reason")).toString() == QLatin1String("STALE_WRITE")) {
          if (recordValue.isObject()) {
            RemoteRecordCodec::applyServerMeta(inner, row.entityTable, row.entityId,
                                               textOf(resultOrRecord(result, record, QLatin1String("server_id"))),
                                               std::nullopt, versionOf(result.value(QLatin1String("version"))));
          }
          // The row stays in the outbox, unlike for the other stale results: the local change is
          // still wanted, and the version stored just above is what its next sending will expect.
          dao.markFailed(inner, row.id, attempts, sync_texts::kStaleWrite, attempts >= maxConflictAttempts);
        } else if (status == QLatin1String("stale")) {
          if (recordValue.isObject()) {
            if (hasOtherOutboxWork(inner, row.entityTable, row.entityId, row.id)) {
              // A newer local change is queued: it must not be overwritten,
              // only told which server record and version it follows.
              RemoteRecordCodec::applyServerMeta(inner, row.entityTable, row.entityId,
                                                 textOf(resultOrRecord(result, record, QLatin1String("server_id"))),
                                                 std::nullopt,
                                                 versionOf(resultOrRecord(result, record, QLatin1String("version"))));
            } else {
              QJsonObject envelope;
              const QJsonValue entity = result.value(QLatin1String("entity"));
              // The envelope gets the shape of a pulled record, so the applier handles both alike.
              // The table falls back to the one the row was queued for, and the id is always the
              // local one.
              envelope.insert(QLatin1String("entity"), entity.isString() ? entity : QJsonValue(row.entityTable));
              envelope.insert(QLatin1String("id"), row.entityId);
              envelope.insert(QLatin1String("record"), record);
              for (const char* key : {"server_id", "version", "created_at", "updated_at", "is_deleted"}) {
                const QJsonValue value = resultOrRecord(result, record, QLatin1String(key));
                // A key missing from both places is left out, while a null found in the record is
                // passed on as null.
                if (!value.isUndefined()) envelope.insert(QLatin1String(key), value);
              }
              RemoteRecordsApplier::applyRemoteRecord(inner, envelope, now);
            }
          }
          // Deleted also when a newer change is queued: that change has its own row and carries on
          // from the server id and version just stored.
          dao.deleteOperation(inner, row.id);
        } else {
          // A status this client does not know: keep the change and send it again.
          unknown = true;
          const QJsonValue given = result.value(QLatin1String("message"));
          dao.markFailed(inner, row.id, attempts,
                         given.isString() ? given.toString() : unknownStatusText(result.value(QLatin1String("status"))),
                         false);
        }
      });
      // Counted only after the savepoint has ended without an exception, so a result that was
      // rolled back appears under failures and not as applied or stale.
      if (status == QLatin1String("applied")) ++counts.applied;
      if (status == QLatin1String("stale")) ++counts.stale;
      if (unknown) {
        counts.failures.append(QStringLiteral("push ") + row.entityTable + QLatin1Char('/') + row.entityId +
                               QLatin1Char(':') + unknownStatusText(result.value(QLatin1String("status"))));
      }
    } catch (const std::exception& error) {
      counts.failures.append(QStringLiteral("push ") + row.entityTable + QLatin1Char('/') + row.entityId +
                             QLatin1Char(':') + failureText(error));
    }
  }

  for (const QJsonValue& entry : answer.value(QLatin1String("recalculated")).toArray()) {
    if (!entry.isObject()) continue;
    const QJsonObject item = entry.toObject();
    if (item.value(QLatin1String("entity")).toString() != QLatin1String("invoices")) continue;
    const std::optional<QString> id = textOf(item.value(QLatin1String("id")));
    const std::optional<double> total = totalOf(item.value(QLatin1String("total_amount")));
    if (!id || !total) continue;
    // Runs after the results, so a total the server has recalculated is written over whatever an
    // invoice record in the same answer brought.
    RemoteRecordCodec::applyInvoiceTotal(tx, *id, *total);
    ++counts.recalculated;
  }
  return counts;
}

PullPage readPullPage(const QJsonObject& answer) {
  PullPage page;
  for (const QJsonValue& record : answer.value(QLatin1String("records")).toArray()) {
    if (record.isObject()) page.records.push_back(record.toObject());
  }
  page.serverTime = RemoteRecordCodec::parseTimestamp(answer.value(QLatin1String("server_time")));
  page.hasMore = answer.value(QLatin1String("has_more")).toBool(false);
  const QJsonValue cursor = answer.value(QLatin1String("next_cursor"));
  // The cursor matters only while more pages follow; on the last page even one of a wrong type is
  // ignored. With more pages and a null or absent cursor, nextCursor stays empty.
  if (page.hasMore) {
    if (cursor.isString()) {
      page.nextCursor = cursor.toString();
    } else if (present(cursor)) {
      throw std::runtime_error("a pull answer's \"next_cursor\" is neither a text nor null");
    }
  }
  return page;
}

void requireAnswerWith(const QJsonValue& answer, QLatin1String key) {
  const QJsonValue value = answer.toObject().value(key);
  // A missing key reads as undefined, which is not null, so it is refused for "records" as well. A
  // null there passes and readPullPage makes an empty page of it.
  const bool expected = answer.isObject() && (value.isArray() || (value.isNull() && key == QLatin1String("records")));
  if (!expected) {
    throw ApiException(std::nullopt, api_codes::kUnexpectedResponse, std::nullopt, kUnexpectedResponseMessage);
  }
}

void notePulledIds(const std::vector<QJsonObject>& records, std::map<EntityTable, QStringList>& ids) {
  for (const QJsonObject& record : records) {
    const QJsonValue entity = record.value(QLatin1String("entity"));
    if (!entity.isString()) continue;
    const auto table = entityTableFromName(entity.toString());
    // Projects refer to nothing.
    if (!table || *table == EntityTable::projects) continue;
    // The id is looked for in "payload", then in "record", and last on the envelope itself.
    // Records without a text id are passed over, and repeated calls add to the same lists.
    QJsonValue id = record.value(QLatin1String("payload"));
    if (!id.isObject()) id = record.value(QLatin1String("record"));
    id = id.toObject().value(QLatin1String("id"));
    if (!id.isString()) id = record.value(QLatin1String("id"));
    if (id.isString()) ids[*table].append(id.toString());
  }
}

bool hasOtherOutboxWork(Tx& tx, const QString& table, const QString& entityId, qint64 outboxId) {
  // The row being handled is still in the table when this is asked, so its own id has to be
  // excluded; otherwise every record would seem to have other work.
  return tx
      .scalar<qint64>(
          "SELECT 1 FROM \"pending_operations\" WHERE \"entity_table\" = ? AND \"entity_id\" = ? AND \"id\" <> ? "
          "LIMIT 1",
          table, entityId, outboxId)
      .has_value();
}

bool serverIdOfRow(Tx& tx, const QString& table, const QString& id) {
  bool known = false;
  withEntityTableNamed(table, [&](auto tag) {
    using Row = typename decltype(tag)::Schema::Row;
    // The loop does not run when the row is missing, which leaves the answer at false.
    for (const Row& row : tx.selectByIds<Row>({id})) known = row.serverId.has_value();
  });
  return known;
}

std::optional<QJsonObject> recordOfByIdAnswer(const QJsonValue& answer) {
  if (!answer.isObject()) return std::nullopt;
  const QJsonObject object = answer.toObject();
  const QJsonValue data = object.value(QLatin1String("data"));
  return data.isObject() ? data.toObject() : object;
}

void restoreServerCopy(Tx& tx, const QString& table, const QString& rowId, qint64 outboxId, QJsonObject record,
                       const QDateTime& now) {
  // The record is a copy, so the local id can be filled in when the server's answer lacks one;
  // applyRecord gets no separate row id.
  if (!present(record.value(QLatin1String("id")))) record.insert(QLatin1String("id"), rowId);
  InboundRecordMeta meta;
  meta.createdAt = RemoteRecordCodec::parseTimestamp(record.value(QLatin1String("created_at"))).value_or(now);
  meta.updatedAt = RemoteRecordCodec::parseTimestamp(record.value(QLatin1String("updated_at"))).value_or(now);
  // Only a JSON true marks the record as deleted; a missing value, null or 1 leaves it live.
  meta.isDeleted = record.value(QLatin1String("is_deleted")) == QJsonValue(true);
  meta.serverId = textOf(record.value(QLatin1String("server_id")));
  // Has to be asked before applyRecord, which would write the server's content over the change
  // that is still waiting.
  if (hasOtherOutboxWork(tx, table, rowId, outboxId)) {
    // A later local change of the record is still queued: keep it, and let
    // it follow the server's record and version.
    RemoteRecordCodec::applyServerMeta(tx, table, rowId, meta.serverId, std::nullopt,
                                       versionOf(record.value(QLatin1String("version"))));
    return;
  }
  RemoteRecordCodec::applyRecord(tx, table, record, meta);
}

}  // namespace korvane::sync_steps

namespace korvane {

void RemoteRecordCodec::softDeleteLocalRecord(Tx& tx, QStringView table, const QString& id) {
  const auto entity = entityTableFromName(table);
  if (!entity) return;
  bool live = false;
  visitEntityTable(*entity, [&](auto tag) {
    using Row = typename decltype(tag)::Schema::Row;
    // A missing row and one already deleted both leave this false, so repeating the call changes
    // nothing. An unknown table name has already returned above.
    for (const Row& row : tx.selectByIds<Row>({id})) live = !row.isDeleted;
  });
  if (live) softDeleteEntityRow(tx, *entity, id);
}

std::optional<QString> RemoteRecordCodec::byIdPath(const QString& table, const QString& id) {
  return byIdPathOfTable(table, id);
}

}  // namespace korvane
