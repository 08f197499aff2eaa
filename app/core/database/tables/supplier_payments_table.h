/*
 * Declares payments to suppliers, each tied to a supplier and to a project. Two indexes in
 * schema.h cover the table, one led by supplier_id and one by project_id.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// invoice_id is an optional invoice identifier, deliberately not a reference.
#define KORVANE_SUPPLIER_PAYMENTS_COLUMNS(X)                                             \
  KORVANE_ENTITY_HEAD(X)                                                                 \
  X(supplierId, "supplier_id", text, notNull, .constraint = "REFERENCES suppliers (id)") \
  X(projectId, "project_id", text, notNull, .constraint = "REFERENCES projects (id)")    \
  X(invoiceId, "invoice_id", text, nullable)                                             \
  X(amount, "amount", real, notNull)                                                     \
  X(currency, "currency", text, notNull, .defaultSql = "'دولار'")                        \
  X(date, "date", dateTime, notNull)                                                     \
  X(note, "note", text, nullable)                                                        \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
// An invoice_id may name a row that does not exist, since SQLite checks nothing there; code that
// follows it has to allow for a missing invoice. amount has no default, while an omitted currency
// becomes the Arabic word for dollar.
KORVANE_DEFINE_TABLE(SupplierPayments, SupplierPaymentRow, TableId::supplierPayments, "supplier_payments", true,
                     KORVANE_SUPPLIER_PAYMENTS_COLUMNS)
}  // namespace korvane
