/*
 * Declares the conversions table as one column list between the shared entity columns; both
 * amounts and the rate are stored side by side.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// type holds the conversion kind key, "sell_usd" or "buy_usd".
#define KORVANE_CONVERSIONS_COLUMNS(X)                                                \
  KORVANE_ENTITY_HEAD(X)                                                              \
  X(projectId, "project_id", text, notNull, .constraint = "REFERENCES projects (id)") \
  X(type, "type", text, notNull)                                                      \
  X(amountUsd, "amount_usd", real, notNull)                                           \
  X(amountSyp, "amount_syp", real, notNull)                                           \
  X(rate, "rate", real, notNull)                                                      \
  X(date, "date", dateTime, notNull)                                                  \
  X(note, "note", text, nullable)                                                     \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
// Of the table's own columns only note may be NULL and none has a default, so an insert must give
// all the others. No constraint ties rate to the two amounts or limits type to its two keys.
KORVANE_DEFINE_TABLE(Conversions, ConversionRow, TableId::conversions, "conversions", true, KORVANE_CONVERSIONS_COLUMNS)
}  // namespace korvane
