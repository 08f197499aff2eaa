#pragma once

// The settlement of one workshop from its contract items and payments:
// quantity × price per item, summed per currency, minus what was paid per
// currency. Pure and synchronous.

#include <vector>

#include "features/workshops/domain/contract_item.h"
#include "features/workshops/domain/workshop_payment.h"
#include "features/workshops/domain/workshop_settlement.h"

namespace korvane {

class ComputeSettlementUsecase {
 public:
  WorkshopSettlement call(const std::vector<ContractItem>& items, const std::vector<WorkshopPayment>& payments) const;
};

}  // namespace korvane
