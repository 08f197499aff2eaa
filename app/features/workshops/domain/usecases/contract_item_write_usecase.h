#pragma once

// What the add and edit use cases of contract items hold: the repository,
// the contract units of the option lists as they were when the use case was
// built (the providers build it anew when the lists change), and the clock.

#include <QStringList>

#include <utility>

#include "core/utils/clock.h"
#include "features/workshops/domain/workshop_repository.h"

namespace korvane {

class ContractItemWriteUsecase {
 public:
  const QStringList& contractUnits() const { return m_contractUnits; }

 protected:
  ContractItemWriteUsecase(const WorkshopRepository& repository, QStringList contractUnits, const Clock& clock)
      : m_repository(repository), m_contractUnits(std::move(contractUnits)), m_clock(clock) {}

  const WorkshopRepository& m_repository;
  QStringList m_contractUnits;
  const Clock& m_clock;
};

}  // namespace korvane
