/*
 * Declares the statements table, the parent of statement_items, with each row tied to one project
 * and to a period.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// The date of the statement is separate from the two ends of its period, and all three are NOT
// NULL without a default, so an insert has to supply them. The index on this table uses date, not
// the period.
#define KORVANE_STATEMENTS_COLUMNS(X)                                                 \
  KORVANE_ENTITY_HEAD(X)                                                              \
  X(projectId, "project_id", text, notNull, .constraint = "REFERENCES projects (id)") \
  X(title, "title", text, notNull)                                                    \
  X(date, "date", dateTime, notNull)                                                  \
  X(periodFrom, "period_from", dateTime, notNull)                                     \
  X(periodTo, "period_to", dateTime, notNull)                                         \
  X(executionFeePercent, "execution_fee_percent", real, notNull, .defaultSql = "0.0") \
  X(notes, "notes", text, nullable)                                                   \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
KORVANE_DEFINE_TABLE(Statements, StatementRow, TableId::statements, "statements", true, KORVANE_STATEMENTS_COLUMNS)
}  // namespace korvane
