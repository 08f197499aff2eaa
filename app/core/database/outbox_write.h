#pragma once

// The local write of every feature repository: the row change and the outbox
// entry that queues it for the server, in ONE transaction. A failure of
// either (a refused row, a missing one, a full disk) rolls both back and
// reaches the caller unchanged.
//
//   return writeWithOutbox(m_db, m_syncDao, EntityTable::conversions, OperationType::create, c.id,
//                          ConversionModel::toJson(c), [&dao, c](Tx& tx) { dao.insertConversion(tx, ...); });

#include <QFuture>
#include <QString>

#include <utility>

#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"
#include "core/utils/json_writer.h"

namespace korvane {

template <typename Write>
QFuture<void> writeWithOutbox(AppDatabase& db, const SyncDao& sync, EntityTable table, OperationType operation,
                              const QString& entityId, const QString& payload, Write write) {
  return db.transaction([&sync, table, operation, entityId, payload, write = std::move(write)](Tx& tx) {
    write(tx);
    sync.enqueueOperation(tx, table, entityId, operation, payload);
  });
}

// The payload of a "delete": the id alone.
inline QString deletePayload(const QString& id) { return JsonObjectWriter().add(QStringLiteral("id"), id).toString(); }

}  // namespace korvane
