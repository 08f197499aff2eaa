#pragma once

// Deletes a project (softly), whatever its status. Its workshops, suppliers,
// payments, conversions and statements stay in the local database.

#include <QFuture>
#include <QString>

#include "features/projects/domain/project_repository.h"

namespace korvane {

class DeleteProjectUsecase {
 public:
  explicit DeleteProjectUsecase(const ProjectRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live project has the id.
  QFuture<void> call(const QString& projectId) const { return m_repository.deleteProject(projectId); }

 private:
  const ProjectRepository& m_repository;
};

}  // namespace korvane
