#pragma once

// The translation between the local rows of the twelve synced tables and the
// records of the sync protocol. Outbound: the wire record of each outbox row
// of a push batch, built from the current local row. Inbound: a server record
// becomes one complete local row, upserted in place. Also the write-back of
// the server's id, time and version after a push, and of invoice totals the
// server recalculated.
//
// Table names and payload keys come from outside; a name selects one of the
// twelve table descriptions (wire_tables.h) by exact match, and only the keys
// those descriptions name are read. Nothing from a record reaches SQL text.
//
// The Tx& forms join the caller's transaction (the push write-back, the pull
// page, the rollback); readOutboundBatch also runs as a job of its own.

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/tables/schema.h"
#include "core/database/tx.h"
#include "core/sync/sync_error.h"
#include "core/utils/json_writer.h"

namespace korvane {

// What the push needs of the local row besides its payload.
struct RecordMeta {
  bool isDeleted = false;
  std::optional<QString> serverId;
  qint64 expectedVersion = 1;  // the row's version
  bool operator==(const RecordMeta&) const = default;
};

// The wire record of one local row for one push.
struct OutboundRecord {
  JsonObjectWriter payload;
  RecordMeta meta;
};

// What the caller worked out from an incoming record's envelope.
struct InboundRecordMeta {
  QDateTime createdAt;
  QDateTime updatedAt;
  bool isDeleted = false;
  std::optional<QString> serverId;  // none: a new row gets NULL, a stored row keeps its own
  std::optional<qint64> version;    // none: the payload's "version", else 0
};

// One incoming record envelope, read: its table, its payload (with the
// envelope's id when the payload had none) and its meta.
struct InboundRecord {
  EntityTable table;
  QJsonObject payload;
  InboundRecordMeta meta;
};

// The values of an incoming record envelope under the keys the codec reads,
// found by one walk over the envelope. A missing key reads as undefined.
struct InboundEnvelope {
  QJsonValue entity, payload, record, id, createdAt, updatedAt, isDeleted, serverId, version;

  static InboundEnvelope read(const QJsonObject& envelope);
  // The payload: "payload", else "record".
  const QJsonValue& body() const { return payload.isUndefined() || payload.isNull() ? record : payload; }
};

// A complete row of one of the twelve tables, ready to upsert.
using EntityCompanion =
    std::variant<ProjectsTableCompanion, WorkshopsTableCompanion, ContractItemsTableCompanion,
                 WorkshopPaymentsTableCompanion, SuppliersTableCompanion, InvoicesTableCompanion,
                 InvoiceItemsTableCompanion, SupplierPaymentsTableCompanion, FunderPaymentsTableCompanion,
                 ConversionsTableCompanion, StatementsTableCompanion, StatementItemsTableCompanion>;

// An incoming record that breaks a rule of its table; nothing of it is written.
class InvalidRemoteRecord : public SyncError {
 public:
  using SyncError::SyncError;
};

class RemoteRecordCodec {
 public:
  explicit RemoteRecordCodec(AppDatabase& db) : m_db(db) {}

  // The synced tables in apply order: every parent before its children.
  static const std::vector<EntityTable>& syncedTables();

  // --- outbound -------------------------------------------------------------

  // Outbox row id -> wire record of the current local row (deleted rows
  // included). Rows of an unknown table or whose local row is gone are not
  // in the map. One query per table.
  QFuture<std::map<qint64, OutboundRecord>> readOutboundBatch(const std::vector<PendingOperationRow>& rows) const;
  static std::map<qint64, OutboundRecord> readOutboundBatch(Tx& tx, const std::vector<PendingOperationRow>& rows);

  // The payload of a "create" or "update" of this row, keys in wire order
  // (defined for the row records of the twelve tables).
  template <typename Row>
  static JsonObjectWriter encodePayload(const Row& row);
  // The payload of a "delete": the id alone.
  static JsonObjectWriter encodeDeletePayload(const QString& id);

  // --- inbound --------------------------------------------------------------

  // Reads an incoming record envelope: "entity" must name one of the twelve
  // tables and the payload ("payload", else "record") must be an object.
  // Missing or unreadable times are `now`; "is_deleted" must be a boolean or
  // null, "server_id" a text or null, "version" a number or null (each from
  // the envelope, else the payload).
  static InboundRecord readEnvelope(const QJsonObject& envelope, const QDateTime& now);

  // The complete row a payload describes, or InvalidRemoteRecord.
  static EntityCompanion decodeRecord(EntityTable table, const QJsonObject& payload, const InboundRecordMeta& meta);

  // readEnvelope and decodeRecord in one, with the same outcome (the same
  // row, or the same refusal), for the pull: the envelope was walked once
  // already, its payload is walked once and never copied.
  static EntityCompanion decodeEnvelope(const InboundEnvelope& envelope, const QDateTime& now);

  // Decodes and upserts one record (insert, or overwrite every column of the
  // row with the same id in place). A table name outside the twelve is
  // refused. Queues nothing.
  static void applyRecord(Tx& tx, QStringView table, const QJsonObject& payload, const InboundRecordMeta& meta);
  static void applyRecord(Tx& tx, const InboundRecord& record);

  // Sets the values that are present (server id, update time, version) on
  // the row with this id; nothing else, updated_at not recomputed. False,
  // without writing, when the name is not one of the twelve tables.
  static bool applyServerMeta(Tx& tx, QStringView table, const QString& entityId,
                              const std::optional<QString>& serverId, const std::optional<QDateTime>& updatedAt,
                              const std::optional<qint64>& version);

  // Sets total_amount of the invoice; nothing else changes, nothing is queued.
  static void applyInvoiceTotal(Tx& tx, const QString& invoiceId, double total);

  // "سجل وارد غير صالح: " and the entity name: a record of no synced table.
  static QString invalidRecordMessage(QStringView entity);

  // --- rollback of a refused change ----------------------------------------

  // Soft-deletes the row (is_deleted, update time moved on) when it exists
  // and is not deleted yet; other names, missing and deleted rows are left
  // alone. Queues nothing.
  static void softDeleteLocalRecord(Tx& tx, QStringView table, const QString& id);
  // The server's path of one record of the twelve tables; none for other names.
  static std::optional<QString> byIdPath(const QString& table, const QString& id);

  // --- times ----------------------------------------------------------------

  static QString toWireTimestamp(const QDateTime& time);
  // A non-empty JSON string in ISO 8601, as local time; none otherwise.
  static std::optional<QDateTime> parseTimestamp(const QJsonValue& value);

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
