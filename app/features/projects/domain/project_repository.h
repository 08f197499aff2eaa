#pragma once

// How the project use cases and providers read and write projects. Every
// write is one local transaction: the row and its outbox entry together.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/state/stream.h"
#include "features/projects/domain/project.h"

namespace korvane {

class ProjectRepository {
 public:
  virtual ~ProjectRepository() = default;

  // Live projects, newest first; emits again after every committed change.
  virtual Stream<std::vector<Project>> watchAll() const = 0;
  // The project with this id, also once soft-deleted; none while no row has it.
  virtual Stream<std::optional<Project>> watchById(const QString& id) const = 0;

  virtual QFuture<void> addProject(const Project& project) const = 0;
  // Fails with MissingRecordException when no row has the project's id.
  virtual QFuture<void> updateProject(const Project& project) const = 0;
  // Fails with MissingRecordException when no live row has the id.
  virtual QFuture<void> deleteProject(const QString& id) const = 0;
};

}  // namespace korvane
