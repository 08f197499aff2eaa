#include "features/workshops/data/workshop_card_figures.h"

#include "core/database/daos/payments_dao.h"
#include "core/database/daos/workshops_dao.h"
#include "core/database/revision_signals.h"

namespace korvane {

WorkshopCardFigures workshopCardFigures(const std::vector<WorkshopPaymentRow>& payments,
                                        const std::vector<ContractItemRow>& items) {
  std::vector<KeyedCurrencyAmount> amounts;
  amounts.reserve(payments.size());
  for (const auto& p : payments) amounts.push_back({p.workshopId, p.amount, p.currency});
  const DualAmountGroups paidByWorkshop = DualAmount::sumByCurrencyGrouped(amounts);
  WorkshopCardFigures figures;
  for (const auto& [workshopId, paid] : paidByWorkshop.entries()) {
    figures[workshopId].paid = paid;
  }
  for (const auto& item : items) ++figures[item.workshopId].contractItemCount;
  return figures;
}

QFuture<WorkshopCardFigures> loadWorkshopCardFigures(AppDatabase& db, const QString& projectId) {
  return db.run([projectId](Tx& tx) {
    const auto payments = PaymentsDao::getWorkshopPaymentsByProject(tx, projectId);
    const auto items = WorkshopsDao::getContractItemsByProject(tx, projectId);
    return workshopCardFigures(payments, items);
  });
}

Stream<int> watchWorkshopCardRevision(AppDatabase& db, const QString& projectId) {
  return mergeRevisionSignals({asRevisionSource(db.paymentsDao().watchWorkshopPaymentsByProject(projectId)),
                               asRevisionSource(db.workshopsDao().watchContractItemsByProject(projectId))});
}

}  // namespace korvane
