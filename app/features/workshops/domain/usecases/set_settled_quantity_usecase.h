#pragma once

// Enters the measured quantity of a contract item. No rule applies; the
// whole item is queued as an "update".

#include <QFuture>

#include "core/utils/clock.h"
#include "core/utils/timestamps.h"
#include "features/workshops/domain/workshop_repository.h"

namespace korvane {

class SetSettledQuantityUsecase {
 public:
  explicit SetSettledQuantityUsecase(const WorkshopRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with MissingRecordException when the row is gone.
  QFuture<void> call(const ContractItem& stored, double quantity) const {
    ContractItem next = stored;
    next.settledQuantity = quantity;
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
    return m_repository.updateContractItem(next);
  }

 private:
  const WorkshopRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
