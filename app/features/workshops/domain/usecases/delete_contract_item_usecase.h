#pragma once

// Deletes a contract item (softly).

#include <QFuture>
#include <QString>

#include "features/workshops/domain/workshop_repository.h"

namespace korvane {

class DeleteContractItemUsecase {
 public:
  explicit DeleteContractItemUsecase(const WorkshopRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live item has the id.
  QFuture<void> call(const QString& itemId) const { return m_repository.deleteContractItem(itemId); }

 private:
  const WorkshopRepository& m_repository;
};

}  // namespace korvane
