/*
 * Declares the contract_items table as one column list, with the shared entity columns around its
 * own, and hands it to KORVANE_DEFINE_TABLE.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// An insert may leave out unit_price, settled_quantity and currency, which have defaults;
// workshop_id, description and unit have none and must be given.
#define KORVANE_CONTRACT_ITEMS_COLUMNS(X)                                                \
  KORVANE_ENTITY_HEAD(X)                                                                 \
  X(workshopId, "workshop_id", text, notNull, .constraint = "REFERENCES workshops (id)") \
  X(description, "description", text, notNull)                                           \
  X(unit, "unit", text, notNull)                                                         \
  X(unitPrice, "unit_price", real, notNull, .defaultSql = "0.0")                         \
  X(settledQuantity, "settled_quantity", real, notNull, .defaultSql = "0.0")             \
  X(currency, "currency", text, notNull, .defaultSql = "'دولار'")                        \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
KORVANE_DEFINE_TABLE(ContractItems, ContractItemRow, TableId::contractItems, "contract_items", true,
                     KORVANE_CONTRACT_ITEMS_COLUMNS)
}  // namespace korvane
