/*
 * Translates a project between its three forms: the stored row, the domain record and the outgoing
 * JSON text. Type and status are value objects in the record and plain labels in the other two, so
 * the label conversion happens here in both directions. A read goes through fromRow. A write takes
 * the same record twice, once for the partial row and once for the JSON, which keeps the stored
 * and the sent values in step.
 */
#include "features/projects/data/project_model.h"

#include "core/utils/json_writer.h"
#include "core/utils/value_text.h"

namespace korvane {

Project ProjectModel::fromRow(const ProjectRow& row) {
  return Project{.id = row.id,
                 .name = row.name,
                 .clientName = row.clientName,
                 .location = row.location,
                 .type = ProjectType::fromLabel(row.type),
                 .status = ProjectStatus::fromLabel(row.status),
                 .startDate = row.startDate,
                 .budgetUsd = row.budgetUsd,
                 .budgetSyp = row.budgetSyp,
                 .notes = row.notes,
                 .createdAt = row.createdAt,
                 .updatedAt = row.updatedAt};
}

ProjectsTableCompanion ProjectModel::toInsertCompanion(const Project& p) {
  return ProjectsTableCompanion::insert({.id = p.id,
                                         .name = p.name,
                                         .clientName = p.clientName,
                                         .location = p.location,
                                         .type = p.type.label(),
                                         .status = p.status.label(),
                                         .startDate = p.startDate,
                                         .budgetUsd = p.budgetUsd,
                                         .budgetSyp = p.budgetSyp,
                                         .notes = p.notes,
                                         .createdAt = p.createdAt,
                                         .updatedAt = p.updatedAt});
}

// Starts from the insert's columns, so a column added to toInsertCompanion is also written by an
// update unless it is cleared here.
ProjectsTableCompanion ProjectModel::toUpdateCompanion(const Project& p) {
  ProjectsTableCompanion update = toInsertCompanion(p);
  // An absent value leaves the column out of the statement, so the stored creation time survives
  // whatever createdAt the caller's record carries.
  update.createdAt = Value<QDateTime>::absent();
  return update;
}

// The payload is a full snapshot, not a difference: an edit of the name alone still sends all ten
// fields. The two timestamps are left out.
QString ProjectModel::toJson(const Project& p) {
  return JsonObjectWriter()
      .add(QStringLiteral("id"), p.id)
      .add(QStringLiteral("name"), p.name)
      .add(QStringLiteral("client_name"), p.clientName)
      .add(QStringLiteral("location"), p.location)
      .add(QStringLiteral("type"), p.type.label())
      .add(QStringLiteral("status"), p.status.label())
      .add(QStringLiteral("start_date"), formatLocalIsoDateTime(p.startDate))
      .add(QStringLiteral("budget_usd"), formatPayloadAmount(p.budgetUsd))
      .add(QStringLiteral("budget_syp"), formatPayloadAmount(p.budgetSyp))
      .add(QStringLiteral("notes"), p.notes)
      .toString();
}

}  // namespace korvane
