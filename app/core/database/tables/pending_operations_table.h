/*
 * Declares a table whose rows name a changed record by table and id and carry the change as JSON
 * text together with its retry state. It does without the shared entity columns and has no case in
 * visitEntityTable.
 */
#pragma once

// The outbox: one row per local change waiting for the sync engine.

#include "core/database/table_object.h"

// AUTOINCREMENT keeps SQLite from reusing the id of a deleted row, and as an integer primary key
// the id is also the rowid that Tx::insert returns. entity_id has no REFERENCES, since one column
// cannot reference whichever table entity_table names. A new row may omit status and
// attempt_count, which then start as 'pending' and 0.
#define KORVANE_PENDING_OPERATIONS_COLUMNS(X)                                                     \
  X(id, "id", integer, notNull, .constraint = "PRIMARY KEY AUTOINCREMENT", .autoIncrement = true) \
  X(entityTable, "entity_table", text, notNull)                                                   \
  X(entityId, "entity_id", text, notNull)                                                         \
  X(operationType, "operation_type", text, notNull)                                               \
  X(payloadJson, "payload_json", text, notNull)                                                   \
  X(createdAt, "created_at", dateTime, notNull)                                                   \
  X(attemptCount, "attempt_count", integer, notNull, .defaultSql = "0")                           \
  X(lastAttemptAt, "last_attempt_at", dateTime, nullable)                                         \
  X(status, "status", text, notNull, .defaultSql = "'pending'")                                   \
  X(errorMessage, "error_message", text, nullable)

namespace korvane {
KORVANE_DEFINE_TABLE(PendingOperations, PendingOperationRow, TableId::pendingOperations, "pending_operations", false,
                     KORVANE_PENDING_OPERATIONS_COLUMNS)
}  // namespace korvane
