/*
 * Computes a settlement locally: one line per item, with totals kept by currency label. Ten units
 * at 5 dollars with 20 dollars paid give 50 due and 30 remaining.
 */
#include "features/workshops/domain/usecases/compute_settlement_usecase.h"

namespace korvane {

WorkshopSettlement ComputeSettlementUsecase::call(const std::vector<ContractItem>& items,
                                                  const std::vector<WorkshopPayment>& payments) const {
  WorkshopSettlement settlement;
  settlement.lines.reserve(items.size());
  for (const auto& item : items) {
    const double lineTotal = item.settledQuantity * item.unitPrice;
    settlement.totalDue.add(lineTotal, item.currency.label());
    // Items with no settled quantity still get a line, with a total of 0.
    settlement.lines.push_back(SettlementLine{.item = item, .lineTotal = lineTotal});
  }
  std::vector<CurrencyAmount> paid;
  paid.reserve(payments.size());
  for (const auto& payment : payments) paid.push_back({payment.amount, payment.currency.label()});
  settlement.paid = DualAmount::sumByCurrency(paid);
  settlement.remaining = settlement.totalDue - settlement.paid;
  return settlement;
}

}  // namespace korvane
