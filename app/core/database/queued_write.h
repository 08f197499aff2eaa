#pragma once

// The local write of a feature repository: the row change and its outbox
// entry in ONE transaction, the change first. A failure of either rolls both
// back and reaches the caller unchanged.
//
//   return queuedWrite(m_db, m_syncDao, EntityTable::workshops, w.id, OperationType::update,
//                      WorkshopModel::toJson(w), [&dao, w](Tx& tx) { dao.updateWorkshop(tx, ...); });

#include <QFuture>
#include <QString>

#include <utility>

#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"
#include "core/utils/json_writer.h"

namespace korvane {

template <typename Change>
QFuture<void> queuedWrite(AppDatabase& db, const SyncDao& sync, EntityTable table, const QString& id,
                          OperationType operation, const QString& payloadJson, Change change) {
  return db.transaction([&sync, table, id, operation, payloadJson, change = std::move(change)](Tx& tx) {
    change(tx);
    sync.enqueueOperation(tx, table, id, operation, payloadJson);
  });
}

// The payload of a delete: an object holding only "id".
inline QString deletePayload(const QString& id) { return JsonObjectWriter().add(QStringLiteral("id"), id).toString(); }

}  // namespace korvane
