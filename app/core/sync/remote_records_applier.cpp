/*
 * Takes the envelopes of one pulled page through reading, ordering, decoding and writing, and
 * returns how many rows were written and why others failed. applyRecords opens the transaction and
 * checks the session ticket inside it; applyPage then does the work on that Tx. A record's
 * position in the incoming vector identifies it throughout, so its raw JSON can still name it when
 * a later step fails. danglingReferences is a separate read for afterwards, counting the missing
 * parents that writing without foreign keys lets through.
 */
#include "core/sync/remote_records_applier.h"

#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/database/entity_table_access.h"
#include "core/database/table_set.h"

namespace korvane {
namespace {

// 17 significant digits keep different doubles apart, and 42 still reads "42". Arrays, objects and
// missing values all come out as "null".
QString jsonText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
  if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return QStringLiteral("null");
}

// The payload ("payload", else "record") of an envelope.
QJsonValue payloadOf(const QJsonObject& envelope) {
  // An explicit null counts as missing here, so {"payload": null, "record": {...}} yields the
  // record. With neither key the result is undefined.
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
  // Several operations on one record collapse into a single key; a row with any other status does
  // not hold its record back.
  auto cursor = tx.query(
      "SELECT \"entity_table\", \"entity_id\" FROM \"pending_operations\" "
      "WHERE \"status\" IN ('pending', 'failed', 'syncing')");
  while (cursor.next()) keys.insert(cursor.get<QString>(0) + QLatin1Char(':') + cursor.get<QString>(1));
  return keys;
}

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
    // A known table that is not in syncedTables makes find return end(), which gives
    // tables.size(), the same rank as an unknown name.
    if (table) return int(std::find(tables.begin(), tables.end(), *table) - tables.begin());
  }
  return int(tables.size());
}

void RemoteRecordsApplier::applyRemoteRecord(Tx& tx, const QJsonObject& envelope, const QDateTime& now) {
  // The envelope is read before applyRecord is entered, so a throw while reading comes before any
  // write. Unlike applyPage, this path does not look at the outbox.
  RemoteRecordCodec::applyRecord(tx, RemoteRecordCodec::readEnvelope(envelope, now));
}

AppliedPage RemoteRecordsApplier::applyPage(Tx& tx, std::vector<QJsonObject> records, const QDateTime& now) {
  // Each envelope walked once, and its place in the apply order worked out once.
  std::vector<InboundEnvelope> envelopes;
  envelopes.reserve(records.size());
  std::vector<std::pair<int, std::size_t>> order;
  order.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    envelopes.push_back(InboundEnvelope::read(records[i]));
    const QJsonValue& entity = envelopes.back().entity;
    // This throw lies outside the per-record try and fails the whole page before any write. A
    // missing or null entity passes, ranks last and goes on to decodeEnvelope.
    if (!entity.isUndefined() && !entity.isNull() && !entity.isString()) {
      throw std::runtime_error("a pulled record's \"entity\" is neither a text nor null");
    }
    order.emplace_back(tableOrder(entity), i);
  }
  // Stability matters: if a page holds the same record twice, the copy that arrived later is also
  // written later.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Read inside the page's transaction: a change the user saves while the
  // page is written waits for this transaction, and one saved before is seen.
  const QSet<QString> busy = outboxKeys(tx);

  // Read every record first: one that breaks a rule is a failure line and
  // writes nothing. The rest are written under one savepoint; only when a
  // write itself fails is the page written again one savepoint per record,
  // so that the failure costs that record alone.
  struct Ready {
    std::size_t index;
    EntityCompanion row;
  };
  std::vector<Ready> ready;
  ready.reserve(records.size());
  AppliedPage page;
  for (const auto& [rank, index] : order) {
    const InboundEnvelope& envelope = envelopes[index];
    // The key must be built exactly as in outboxKeys. A skipped record counts neither as applied
    // nor as a failure, so it does not stop _pullChanges from saving the new lastSync.
    if (!busy.isEmpty() && envelope.entity.isString()) {
      const QJsonValue id = idOf(records[index]);
      if (id.isString() && busy.contains(envelope.entity.toString() + QLatin1Char(':') + id.toString())) continue;
    }
    try {
      ready.push_back(Ready{index, RemoteRecordCodec::decodeEnvelope(envelope, now)});
    } catch (const std::exception& error) {
      page.failures.append(recordLabel(records[index]) + QLatin1Char(':') + failureText(error));
    }
  }
  const auto write = [](Tx& inner, const Ready& r) { std::visit([&](const auto& row) { inner.upsert(row); }, r.row); };
  try {
    tx.transaction([&](Tx& inner) {
      for (const Ready& r : ready) write(inner, r);
    });
    // Set only once the shared savepoint has succeeded, so the fallback below starts counting from
    // zero. With 50 ready records and one failing write, it ends at 49 applied and one failure.
    page.applied = int(ready.size());
  } catch (const std::exception&) {
    for (const Ready& r : ready) {
      try {
        tx.transaction([&](Tx& inner) { write(inner, r); });
        ++page.applied;
      } catch (const std::exception& error) {
        page.failures.append(recordLabel(records[r.index]) + QLatin1Char(':') + failureText(error));
      }
    }
  }
  return page;
}

QFuture<AppliedPage> RemoteRecordsApplier::applyRecords(std::vector<QJsonObject> records) const {
  // The ticket comes from an epoch made for this call, not from the one SyncEngine advances.
  return applyRecords(std::move(records), SyncSessionEpoch().current());
}

QFuture<AppliedPage> RemoteRecordsApplier::applyRecords(std::vector<QJsonObject> records,
                                                        SyncSessionEpoch::Ticket session) const {
  // An empty page gets an already finished future, without a transaction or a session check.
  if (records.empty()) {
    QPromise<AppliedPage> promise;
    promise.start();
    promise.addResult(AppliedPage{});
    promise.finish();
    return promise.future();
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // The lambda is mutable so that the captured records can be moved on. The session is checked
  // first inside the transaction, because it may end while the job waits.
  return m_db.withoutForeignKeys([records = std::move(records), session, now](Tx& tx) mutable -> AppliedPage {
    session.check();
    return applyPage(tx, std::move(records), now);
  });
}

std::map<EntityTable, int> RemoteRecordsApplier::danglingReferences(Tx& tx,
                                                                    const std::map<EntityTable, QStringList>& ids) {
  std::map<EntityTable, int> counts;
  for (const auto& [table, rowIds] : ids) {
    if (rowIds.isEmpty()) continue;
    visitEntityTable(table, [&](auto tag) {
      using S = typename decltype(tag)::Schema;
      // One query per table over its declared references, for the given rows only.
      static const std::optional<Sql> check = [] {
        // The static sits in a generic lambda, so each table type has its own query, built on
        // first use.
        std::string missing;
        for (const ColumnSpec& column : S::columns()) {
          const std::string_view constraint = column.constraint ? column.constraint : "";
          constexpr std::string_view kReferences = "REFERENCES ";
          if (!constraint.starts_with(kReferences)) continue;
          std::string_view parent = constraint.substr(kReferences.size());
          // "REFERENCES parents ON DELETE CASCADE" gives "parents"; without a space, find returns
          // npos and the whole rest is taken.
          parent = parent.substr(0, parent.find(' '));
          if (!missing.empty()) missing += " OR ";
          // A null reference is not dangling. The conditions are joined with OR, so a row missing
          // two parents counts once.
          missing += "(c." + schema::quoted(column.sqlName) + " IS NOT NULL AND NOT EXISTS (SELECT 1 FROM " +
                     schema::quoted(std::string(parent).c_str()) + " p WHERE p.\"id\" = c." +
                     schema::quoted(column.sqlName) + "))";
        }
        if (missing.empty()) return std::optional<Sql>();
        // The ids are bound as one JSON array, so the SQL text stays the same for any number of
        // rows.
        return std::optional<Sql>(Sql::fromDeclarations("SELECT COUNT(*) FROM " + schema::quoted(S::kSqlName) +
                                                        " c WHERE c.\"id\" IN (SELECT value FROM json_each(?)) AND (" +
                                                        missing + ")"));
      }();
      if (!check) return;
      const qint64 count = tx.scalar<qint64>(*check, Tx::jsonArray(rowIds)).value_or(0);
      if (count > 0) counts[table] = int(count);
    });
  }
  return counts;
}

}  // namespace korvane
