/*
 * Declares the suppliers table, whose rows belong to a project and are in turn referenced by
 * invoices and supplier_payments.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

#define KORVANE_SUPPLIERS_COLUMNS(X)                                                  \
  KORVANE_ENTITY_HEAD(X)                                                              \
  X(projectId, "project_id", text, notNull, .constraint = "REFERENCES projects (id)") \
  X(name, "name", text, notNull, .lengthRule = true)                                  \
  X(material, "material", text, notNull)                                              \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
KORVANE_DEFINE_TABLE(Suppliers, SupplierRow, TableId::suppliers, "suppliers", true, KORVANE_SUPPLIERS_COLUMNS)
}  // namespace korvane
