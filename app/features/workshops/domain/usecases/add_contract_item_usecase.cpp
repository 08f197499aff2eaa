/*
 * Checks a new contract item's text and price, then completes it with a fresh id and the current
 * time and hands it to the repository. A refused check comes back as a failed future instead of an
 * exception, and nothing is written.
 */
#include "features/workshops/domain/usecases/add_contract_item_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/workshops/domain/workshop_rules.h"
#include "features/workshops/domain/workshop_validation_exception.h"

namespace korvane {

QFuture<void> AddContractItemUsecase::call(const NewContractItem& input) const {
  ContractItem item;
  try {
    const auto text = workshopRules::checkContractItemText(input.description, input.unit, m_contractUnits);
    // The 0 stands for the settled quantity, which a new item does not have yet.
    workshopRules::checkUnitPrice(input.unitPrice, 0);
    const QDateTime now = m_clock.now();
    item = ContractItem{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                        .workshopId = input.workshopId,
                        .description = text.description,
                        .unit = text.unit,
                        .unitPrice = input.unitPrice,
                        .currency = input.currency,
                        .settledQuantity = 0,
                        .createdAt = now,
                        .updatedAt = now};
  } catch (const WorkshopValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.addContractItem(item);
}

}  // namespace korvane
