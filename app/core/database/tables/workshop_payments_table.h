/*
 * Declares payments to workshops, with the project stored beside the workshop.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// project_id could also be reached through the workshop; having it here lets the index
// workshop_payments_project_deleted_date serve a project's payments without a join. Nothing in
// these constraints ties the two ids together, so a writer has to supply a matching pair.
#define KORVANE_WORKSHOP_PAYMENTS_COLUMNS(X)                                             \
  KORVANE_ENTITY_HEAD(X)                                                                 \
  X(workshopId, "workshop_id", text, notNull, .constraint = "REFERENCES workshops (id)") \
  X(projectId, "project_id", text, notNull, .constraint = "REFERENCES projects (id)")    \
  X(amount, "amount", real, notNull)                                                     \
  X(currency, "currency", text, notNull, .defaultSql = "'دولار'")                        \
  X(date, "date", dateTime, notNull)                                                     \
  X(note, "note", text, nullable)                                                        \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
KORVANE_DEFINE_TABLE(WorkshopPayments, WorkshopPaymentRow, TableId::workshopPayments, "workshop_payments", true,
                     KORVANE_WORKSHOP_PAYMENTS_COLUMNS)
}  // namespace korvane
