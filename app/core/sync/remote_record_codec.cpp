/*
 * Applies the record translation to the database. Outbound, queued operations are grouped by
 * table, their current rows are loaded together, and each payload is filed under its operation's
 * id. Inbound, a payload is decoded completely before the upsert, so a refused record throws
 * before that call writes anything. The write-backs set only the columns they are given.
 */
#include "core/sync/remote_record_codec.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/database/entity_table_access.h"

namespace korvane {

QFuture<std::map<qint64, OutboundRecord>> RemoteRecordCodec::readOutboundBatch(
    const std::vector<PendingOperationRow>& rows) const {
  // The job holds its own copy of the rows, because it may run after the caller's vector is gone.
  return m_db.run([rows](Tx& tx) { return readOutboundBatch(tx, rows); });
}

std::map<qint64, OutboundRecord> RemoteRecordCodec::readOutboundBatch(Tx& tx,
                                                                      const std::vector<PendingOperationRow>& rows) {
  // Groups by table, in the order of each group's first row.
  std::vector<std::pair<EntityTable, std::vector<const PendingOperationRow*>>> groups;
  for (const auto& op : rows) {
    const auto table = entityTableFromName(op.entityTable);
    if (!table) continue;
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == *table; });
    // Growing the vector can invalidate the old iterator, so the one insert() returns is used from
    // here on.
    if (group == groups.end()) group = groups.insert(groups.end(), {*table, {}});
    group->second.push_back(&op);
  }

  std::map<qint64, OutboundRecord> records;
  for (const auto& [table, ops] : groups) {
    visitEntityTable(table, [&](auto tag) {
      using Row = typename decltype(tag)::Schema::Row;
      QStringList ids;
      for (const auto* op : ops) {
        // Operations 7 and 9 on the same row ask for its id once, yet each gets a record of its
        // own below.
        if (!ids.contains(op->entityId)) ids.append(op->entityId);
      }
      const std::vector<Row> found = tx.selectByIds<Row>(ids);
      QHash<QString, const Row*> byId;
      // The pointers stay valid because `found` is never resized and outlives the map.
      for (const Row& row : found) byId.insert(row.id, &row);
      for (const auto* op : ops) {
        const Row* row = byId.value(op->entityId);
        if (!row) continue;
        const bool isDelete = op->operationType == QLatin1String("delete");
        // The payload's form follows the operation, not the row: an "update" whose row has since
        // been deleted still sends the full payload, with isDeleted set in its meta.
        records.emplace(op->id, OutboundRecord{isDelete ? encodeDeletePayload(row->id) : encodePayload(*row),
                                               RecordMeta{row->isDeleted, row->serverId, row->version}});
      }
    });
  }
  return records;
}

void RemoteRecordCodec::applyRecord(Tx& tx, QStringView table, const QJsonObject& payload,
                                    const InboundRecordMeta& meta) {
  // An unknown name is refused rather than skipped, so that the caller
  // counts it as a failure and not as a record applied.
  const auto entity = entityTableFromName(table);
  if (!entity) throw InvalidRemoteRecord(invalidRecordMessage(table));
  std::visit([&](const auto& row) { tx.upsert(row); }, decodeRecord(*entity, payload, meta));
}

void RemoteRecordCodec::applyRecord(Tx& tx, const InboundRecord& record) {
  std::visit([&](const auto& row) { tx.upsert(row); }, decodeRecord(record.table, record.payload, record.meta));
}

bool RemoteRecordCodec::applyServerMeta(Tx& tx, QStringView table, const QString& entityId,
                                        const std::optional<QString>& serverId,
                                        const std::optional<QDateTime>& updatedAt,
                                        const std::optional<qint64>& version) {
  if (!entityTableFromName(table)) return false;
  // True means that the table name is known, not that a row changed: with no values to set, the
  // row is not touched.
  if (!serverId && !updatedAt && !version) return true;
  updateEntityRowByName(tx, table, entityId, [&](auto& row) {
    if (serverId) row.serverId = *serverId;
    if (updatedAt) row.updatedAt = *updatedAt;
    if (version) row.version = *version;
  });
  return true;
}

void RemoteRecordCodec::applyInvoiceTotal(Tx& tx, const QString& invoiceId, double total) {
  // SQLite would store NaN as NULL and an infinity could never be sent again.
  if (!std::isfinite(total)) throw std::invalid_argument("an invoice total must be a finite number");
  InvoicesTableCompanion change;
  change.totalAmount = total;
  tx.updateById(invoiceId, change);
}

}  // namespace korvane
