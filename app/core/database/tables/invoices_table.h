/*
 * Declares the invoices table; KORVANE_DEFINE_TABLE takes the column macro and ties it to
 * InvoiceRow and TableId::invoices.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// Defaults are SQL text, so the Arabic word for dollar carries its own single quotes and 0.0 does
// not. The index invoices_supplier_deleted_date in schema.h spells out supplier_id and date again,
// so a rename has to reach both places.
#define KORVANE_INVOICES_COLUMNS(X)                                                      \
  KORVANE_ENTITY_HEAD(X)                                                                 \
  X(supplierId, "supplier_id", text, notNull, .constraint = "REFERENCES suppliers (id)") \
  X(projectId, "project_id", text, notNull, .constraint = "REFERENCES projects (id)")    \
  X(description, "description", text, nullable)                                          \
  X(date, "date", dateTime, notNull)                                                     \
  X(currency, "currency", text, notNull, .defaultSql = "'دولار'")                        \
  X(totalAmount, "total_amount", real, notNull, .defaultSql = "0.0")                     \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
KORVANE_DEFINE_TABLE(Invoices, InvoiceRow, TableId::invoices, "invoices", true, KORVANE_INVOICES_COLUMNS)
}  // namespace korvane
