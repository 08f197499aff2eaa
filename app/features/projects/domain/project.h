#pragma once

// One construction contract of the office: its client, type of work and
// status. Every other record of the project accounts, the workshops and the
// suppliers hangs under a project by its id. The server id, the deletion flag
// and the version belong to sync and are not part of the record.

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/constants/project_status.h"
#include "core/constants/project_type.h"

namespace korvane {

// The fields an edit may replace; none keeps the stored value.
struct ProjectChanges {
  std::optional<QString> name{};
  std::optional<QString> clientName{};
  std::optional<ProjectStatus> status{};
  std::optional<ProjectType> type{};
};

struct Project {
  QString id{};
  QString name{};
  std::optional<QString> clientName{};
  // Site, start date and notes are never set by this application's forms;
  // an edit keeps what another device stored.
  std::optional<QString> location{};
  ProjectType type{};
  ProjectStatus status{};
  std::optional<QDateTime> startDate{};
  double budgetUsd = 0;
  double budgetSyp = 0;
  std::optional<QString> notes{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  // Only an active project can be changed (a status change aside); a paused or
  // finished one is read-only until it is reactivated.
  bool isEditable() const { return status == ProjectStatus::active; }

  Project copyWith(const ProjectChanges& changes, const QDateTime& newUpdatedAt) const {
    Project next = *this;
    if (changes.clientName) next.clientName = changes.clientName;
    if (changes.name) next.name = *changes.name;
    if (changes.status) next.status = *changes.status;
    if (changes.type) next.type = *changes.type;
    next.updatedAt = newUpdatedAt;
    return next;
  }

  bool operator==(const Project&) const = default;
};

}  // namespace korvane
