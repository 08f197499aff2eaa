/*
 * Shared first and last columns, written as macros that a table's list expands around its own
 * columns.
 */
#pragma once

// Columns that every entity table begins and ends with.

#include "core/database/table_object.h"

// id must stay first, because TableObject::primaryKey() returns the column at index 0.
#define KORVANE_ENTITY_HEAD(X) \
  X(id, "id", text, notNull)   \
  X(serverId, "server_id", text, nullable)

// A row inserted without them starts undeleted at version 1.
#define KORVANE_ENTITY_TAIL(X)                                                                                      \
  X(createdAt, "created_at", dateTime, notNull)                                                                     \
  X(updatedAt, "updated_at", dateTime, notNull)                                                                     \
  X(isDeleted, "is_deleted", boolean, notNull, .defaultSql = "0", .constraint = "CHECK (\"is_deleted\" IN (0, 1))") \
  X(version, "version", integer, notNull, .defaultSql = "1")
