#pragma once

// The mappings of a project: from its stored row, to the partial rows of an
// insert and an update, and to the JSON payload queued in the outbox.

#include <QString>

#include "core/database/tables/projects_table.h"
#include "features/projects/domain/project.h"

namespace korvane {

class ProjectModel {
 public:
  // Unknown type or status labels read as structure and active.
  static Project fromRow(const ProjectRow& row);
  // Every column but server_id, is_deleted and version, which keep their defaults.
  static ProjectsTableCompanion toInsertCompanion(const Project& project);
  // Every column but server_id, created_at, is_deleted and version, which
  // belong to sync or never change.
  static ProjectsTableCompanion toUpdateCompanion(const Project& project);
  // The payload of a "create" or "update": id, name, client_name, location,
  // type, status, start_date, budget_usd, budget_syp, notes, in that order.
  static QString toJson(const Project& project);
};

}  // namespace korvane
