#pragma once

// Enters the measured quantity of a contract item. The one rule is the entry
// bound, on the quantity and on what it makes owed (quantity × price); the
// whole item is queued as an "update".

#include <QFuture>

#include <optional>

#include "core/database/missing_record_exception.h"
#include "core/utils/clock.h"
#include "core/utils/future_chain.h"
#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/workshops/domain/workshop_repository.h"
#include "features/workshops/domain/workshop_rules.h"
#include "features/workshops/domain/workshop_validation_exception.h"

namespace korvane {

class SetSettledQuantityUsecase {
 public:
  explicit SetSettledQuantityUsecase(const WorkshopRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with WorkshopValidationException beyond the bound, with
  // MissingRecordException when the row is gone.
  QFuture<void> call(const ContractItem& stored, double quantity) const {
    return write(m_repository, m_clock, stored, quantity);
  }

  // The same over the live local item with this id, read afresh, so that
  // only its quantity and update time change whatever copy the caller shows.
  // Fails with MissingRecordException when no live item has the id.
  QFuture<void> callById(const QString& itemId, double quantity) const {
    const WorkshopRepository* repository = &m_repository;
    const Clock* clock = &m_clock;
    return thenOnUiThread(m_repository.getContractItemById(itemId),
                          [repository, clock, quantity](const std::optional<ContractItem>& live) -> QFuture<void> {
                            if (!live) throw MissingRecordException();
                            return write(*repository, *clock, *live, quantity);
                          });
  }

 private:
  static QFuture<void> write(const WorkshopRepository& repository, const Clock& clock, const ContractItem& stored,
                             double quantity) {
    ContractItem next = stored;
    try {
      workshopRules::checkSettledQuantity(quantity, stored.unitPrice);
      next.settledQuantity = quantity;
      next.updatedAt = nextUpdatedAt(stored.updatedAt, clock);
    } catch (const WorkshopValidationException& refused) {
      return failedFuture<void>(refused);
    }
    return repository.updateContractItem(next);
  }

  const WorkshopRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
