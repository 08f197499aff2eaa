/*
 * Declares the lines of a statement; each row belongs to one statements row through statement_id
 * and is indexed by it together with is_deleted and date.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// entry_type holds "income" or "expense".
#define KORVANE_STATEMENT_ITEMS_COLUMNS(X)                                                  \
  KORVANE_ENTITY_HEAD(X)                                                                    \
  X(statementId, "statement_id", text, notNull, .constraint = "REFERENCES statements (id)") \
  X(description, "description", text, notNull)                                              \
  X(entryType, "entry_type", text, notNull)                                                 \
  X(amountUsd, "amount_usd", real, notNull, .defaultSql = "0.0")                            \
  X(amountSyp, "amount_syp", real, notNull, .defaultSql = "0.0")                            \
  X(date, "date", dateTime, notNull)                                                        \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
// The amounts are held in one column per currency, unlike the amount and currency pair of the
// payment tables. Both default to 0.0, so a row may fill in just one.
KORVANE_DEFINE_TABLE(StatementItems, StatementItemRow, TableId::statementItems, "statement_items", true,
                     KORVANE_STATEMENT_ITEMS_COLUMNS)
}  // namespace korvane
