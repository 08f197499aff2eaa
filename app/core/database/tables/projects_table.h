/*
 * Declares the projects table, the parent that the project_id columns of workshops, suppliers,
 * invoices, statements and both payment tables refer to.
 */
#pragma once

#include "core/database/tables/entity_columns.h"

// The two budgets are separate amounts, each 0.0 when left out. The default status is the Arabic
// word for active, quoted as an SQL string. type is NOT NULL without a default, so an insert has
// to supply it.
#define KORVANE_PROJECTS_COLUMNS(X)                              \
  KORVANE_ENTITY_HEAD(X)                                         \
  X(name, "name", text, notNull, .lengthRule = true)             \
  X(clientName, "client_name", text, nullable)                   \
  X(location, "location", text, nullable)                        \
  X(type, "type", text, notNull)                                 \
  X(status, "status", text, notNull, .defaultSql = "'نشط'")      \
  X(startDate, "start_date", dateTime, nullable)                 \
  X(budgetUsd, "budget_usd", real, notNull, .defaultSql = "0.0") \
  X(budgetSyp, "budget_syp", real, notNull, .defaultSql = "0.0") \
  X(notes, "notes", text, nullable)                              \
  KORVANE_ENTITY_TAIL(X)

namespace korvane {
KORVANE_DEFINE_TABLE(Projects, ProjectRow, TableId::projects, "projects", true, KORVANE_PROJECTS_COLUMNS)
}  // namespace korvane
