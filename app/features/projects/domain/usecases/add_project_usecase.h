#pragma once

// Adds a project: a new id, the trimmed name, the cleaned client name, zero
// budgets, created and updated now.

#include <QFuture>
#include <QString>

#include <optional>

#include "core/utils/clock.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/project_repository.h"

namespace korvane {

struct NewProject {
  std::optional<QString> clientName{};
  QString name{};
  ProjectStatus status{};
  ProjectType type{};
};

class AddProjectUsecase {
 public:
  explicit AddProjectUsecase(const ProjectRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with ProjectValidationException, writing nothing, when the name is
  // blank or a name is longer than 200 characters.
  QFuture<void> call(const NewProject& input) const;

 private:
  const ProjectRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
