/*
 * Declares the invoice_items table as one column list between the shared entity columns.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// Quantity and unit price fall back on 0.0 when an insert leaves them out; invoice_id and
// description must be given. No column holds the line's total.
#define KORVANE_INVOICE_ITEMS_COLUMNS(X)                                              \
  KORVANE_ENTITY_HEAD(X)                                                              \
  X(invoiceId, "invoice_id", text, notNull, .constraint = "REFERENCES invoices (id)") \
  X(description, "description", text, notNull)                                        \
  X(quantity, "quantity", real, notNull, .defaultSql = "0.0")                         \
  X(unitPrice, "unit_price", real, notNull, .defaultSql = "0.0")                      \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
KORVANE_DEFINE_TABLE(InvoiceItems, InvoiceItemRow, TableId::invoiceItems, "invoice_items", true,
                     KORVANE_INVOICE_ITEMS_COLUMNS)
}  // namespace korvane
