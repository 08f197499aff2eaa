#pragma once

// Deletes a workshop (softly). Its contract items and payments stay stored;
// they leave the views with their workshop.

#include <QFuture>
#include <QString>

#include "features/workshops/domain/workshop_repository.h"

namespace korvane {

class DeleteWorkshopUsecase {
 public:
  explicit DeleteWorkshopUsecase(const WorkshopRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live workshop has the id.
  QFuture<void> call(const QString& workshopId) const { return m_repository.deleteWorkshop(workshopId); }

 private:
  const WorkshopRepository& m_repository;
};

}  // namespace korvane
