#pragma once

// Adds a workshop to a project: the trimmed name and category, unique among
// the project's live workshops, a new id, created and updated now.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/workshops/domain/workshop_repository.h"

namespace korvane {

struct NewWorkshop {
  QString category{};
  QString name{};
  QString projectId{};
};

class AddWorkshopUsecase {
 public:
  explicit AddWorkshopUsecase(const WorkshopRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with WorkshopValidationException, writing nothing, for a blank or
  // too long name, a too long category, or a live workshop of the project
  // with the same name and category.
  QFuture<void> call(const NewWorkshop& input) const;

 private:
  const WorkshopRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
