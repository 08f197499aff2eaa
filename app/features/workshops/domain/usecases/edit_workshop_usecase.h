#pragma once

// Renames a workshop or changes its trade. The same rules as an add; the
// workshop does not collide with itself; the update time moves strictly
// forward.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/workshops/domain/workshop_repository.h"

namespace korvane {

struct WorkshopChanges {
  QString category{};
  QString name{};
};

class EditWorkshopUsecase {
 public:
  explicit EditWorkshopUsecase(const WorkshopRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with WorkshopValidationException as an add does, writing nothing;
  // with MissingRecordException when the row is gone.
  QFuture<void> call(const Workshop& stored, const WorkshopChanges& changes) const;

 private:
  const WorkshopRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
