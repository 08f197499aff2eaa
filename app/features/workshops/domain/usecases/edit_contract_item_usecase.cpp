/*
 * Applies an edit to a contract item by checking the new text and price, changing a copy of the
 * stored item and sending that to the repository. Id, workshop, settled quantity and creation time
 * carry over from the stored item.
 */
#include "features/workshops/domain/usecases/edit_contract_item_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/workshops/domain/workshop_rules.h"
#include "features/workshops/domain/workshop_validation_exception.h"

namespace korvane {

QFuture<void> EditContractItemUsecase::call(const ContractItem& stored, const ContractItemChanges& changes) const {
  ContractItem next = stored;
  try {
    const auto text = workshopRules::checkContractItemText(changes.description, changes.unit, m_contractUnits);
    // The price is checked against the quantity already settled, which this edit leaves as it is.
    workshopRules::checkUnitPrice(changes.unitPrice, stored.settledQuantity);
    next.description = text.description;
    next.unit = text.unit;
    next.unitPrice = changes.unitPrice;
    next.currency = changes.currency;
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
  } catch (const WorkshopValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updateContractItem(next);
}

}  // namespace korvane
