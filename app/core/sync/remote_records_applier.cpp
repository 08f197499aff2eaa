#include "core/sync/remote_records_applier.h"

#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <stdexcept>

#include "core/database/table_set.h"

namespace korvane {
namespace {

QString jsonText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
  if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return QStringLiteral("null");
}

// The payload ("payload", else "record") of an envelope.
QJsonValue payloadOf(const QJsonObject& envelope) {
  const QJsonValue payload = envelope.value(QLatin1String("payload"));
  if (!payload.isUndefined() && !payload.isNull()) return payload;
  return envelope.value(QLatin1String("record"));
}

// The record's id: the payload's when it has one, else the envelope's.
QJsonValue idOf(const QJsonObject& envelope) {
  const QJsonValue payload = payloadOf(envelope);
  if (payload.isObject()) {
    const QJsonValue id = payload.toObject().value(QLatin1String("id"));
    if (!id.isUndefined() && !id.isNull()) return id;
  }
  return envelope.value(QLatin1String("id"));
}

// Keys "table:id" of every outbox row that still has work to do.
QSet<QString> outboxKeys(Tx& tx) {
  QSet<QString> keys;
  auto cursor = tx.query(
      "SELECT \"entity_table\", \"entity_id\" FROM \"pending_operations\" "
      "WHERE \"status\" IN ('pending', 'failed', 'syncing')");
  while (cursor.next()) keys.insert(cursor.get<QString>(0) + QLatin1Char(':') + cursor.get<QString>(1));
  return keys;
}

// The references the page left pointing nowhere, one line per table and parent.
QStringList danglingReferences(Tx& tx) {
  QStringList lines;
  auto cursor = tx.query("PRAGMA foreign_key_check");
  while (cursor.next()) {
    const QString line =
        cursor.get<QString>(0) + QStringLiteral(": سجل يشير إلى سجل غير موجود في ") + cursor.get<QString>(2);
    if (!lines.contains(line)) lines.append(line);
  }
  return lines;
}

// Thrown inside the page's transaction so that it rolls back.
struct DanglingReferences {
  QStringList lines;
  int applied = 0;
};

}  // namespace

QString recordLabel(const QJsonObject& envelope) {
  return jsonText(envelope.value(QLatin1String("entity"))) + QLatin1Char('/') + jsonText(idOf(envelope));
}

QString failureText(const std::exception& error) {
  if (const auto* sync = dynamic_cast<const SyncError*>(&error)) return sync->message();
  return QString::fromUtf8(error.what());
}

int RemoteRecordsApplier::tableOrder(const QJsonValue& entity) {
  const auto& tables = RemoteRecordCodec::syncedTables();
  if (entity.isString()) {
    const auto table = entityTableFromName(entity.toString());
    if (table) return int(std::find(tables.begin(), tables.end(), *table) - tables.begin());
  }
  return int(tables.size());
}

void RemoteRecordsApplier::applyRemoteRecord(Tx& tx, const QJsonObject& envelope, const QDateTime& now) {
  RemoteRecordCodec::applyRecord(tx, RemoteRecordCodec::readEnvelope(envelope, now));
}

AppliedPage RemoteRecordsApplier::applyPage(Tx& tx, std::vector<QJsonObject> records, const QDateTime& now) {
  std::stable_sort(records.begin(), records.end(), [](const QJsonObject& a, const QJsonObject& b) {
    return tableOrder(a.value(QLatin1String("entity"))) < tableOrder(b.value(QLatin1String("entity")));
  });
  // Read inside the page's transaction: a change the user saves while the
  // page is written waits for this transaction, and one saved before is seen.
  const QSet<QString> busy = outboxKeys(tx);
  AppliedPage page;
  for (const QJsonObject& record : records) {
    const QJsonValue entity = record.value(QLatin1String("entity"));
    if (!entity.isUndefined() && !entity.isNull() && !entity.isString()) {
      throw std::runtime_error("a pulled record's \"entity\" is neither a text nor null");
    }
    const QJsonValue id = idOf(record);
    if (entity.isString() && id.isString() && busy.contains(entity.toString() + QLatin1Char(':') + id.toString())) {
      continue;
    }
    try {
      tx.transaction([&](Tx& inner) { applyRemoteRecord(inner, record, now); });
      ++page.applied;
    } catch (const std::exception& error) {
      page.failures.append(recordLabel(record) + QLatin1Char(':') + failureText(error));
    }
  }
  return page;
}

QFuture<AppliedPage> RemoteRecordsApplier::applyRecords(std::vector<QJsonObject> records) const {
  return applyRecords(std::move(records), SyncSessionEpoch().current());
}

QFuture<AppliedPage> RemoteRecordsApplier::applyRecords(std::vector<QJsonObject> records,
                                                        SyncSessionEpoch::Ticket session) const {
  if (records.empty()) {
    QPromise<AppliedPage> promise;
    promise.start();
    promise.addResult(AppliedPage{});
    promise.finish();
    return promise.future();
  }
  const QDateTime now = QDateTime::currentDateTime();
  QFuture<AppliedPage> written =
      m_db.withoutForeignKeys([records = std::move(records), session, now](Tx& tx) mutable -> AppliedPage {
        session.check();
        AppliedPage page = applyPage(tx, std::move(records), now);
        const QStringList dangling = danglingReferences(tx);
        if (!dangling.isEmpty()) throw DanglingReferences{dangling, page.applied};
        return page;
      });
  // A page that would leave a reference pointing nowhere is not kept: it is
  // reported as failures and the pull does not move its since past it.
  return written.onFailed([](const DanglingReferences& dangling) {
    AppliedPage page;
    page.failures = dangling.lines;
    page.rolledBack = true;
    return page;
  });
}

}  // namespace korvane
