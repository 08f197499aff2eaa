#pragma once

// Edits a stored project. A read-only project takes a change of status alone,
// so it can always be reactivated; the update time moves strictly forward.

#include <QFuture>

#include "core/utils/clock.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/project_repository.h"

namespace korvane {

class EditProjectUsecase {
 public:
  explicit EditProjectUsecase(const ProjectRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // changes: each field none when unchanged. Fails with
  // ProjectValidationException, writing nothing, for a read-only project whose
  // name, client name or type is given, a name over 200 characters, or an
  // empty resulting name; with MissingRecordException when the row is gone.
  QFuture<void> call(const Project& stored, const ProjectChanges& changes) const;

 private:
  const ProjectRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
