/*
 * Declares the workshops table, whose rows belong to a project and are referenced by
 * workshop_payments.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// category is NOT NULL without a default, so an insert that leaves it out is refused.
#define KORVANE_WORKSHOPS_COLUMNS(X)                                                  \
  KORVANE_ENTITY_HEAD(X)                                                              \
  X(projectId, "project_id", text, notNull, .constraint = "REFERENCES projects (id)") \
  X(name, "name", text, notNull, .lengthRule = true)                                  \
  X(category, "category", text, notNull)                                              \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
KORVANE_DEFINE_TABLE(Workshops, WorkshopRow, TableId::workshops, "workshops", true, KORVANE_WORKSHOPS_COLUMNS)
}  // namespace korvane
