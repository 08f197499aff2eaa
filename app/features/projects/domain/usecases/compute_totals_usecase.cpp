#include "features/projects/domain/usecases/compute_totals_usecase.h"

#include "features/projects/data/project_figures_queries.h"
#include "features/projects/domain/usecases/latest_statement_items.h"

namespace korvane {

QFuture<ProjectTotals> ComputeTotalsUsecase::call(const QString& projectId) const {
  return m_db.run([projectId](Tx& tx) { return compute(tx, projectId); });
}

ProjectTotals ComputeTotalsUsecase::compute(Tx& tx, const QString& projectId) {
  const DualAmount received = projectFigures::sumFunderPayments(tx, projectId);
  DualAmount paid =
      projectFigures::sumWorkshopPayments(tx, projectId) + projectFigures::sumSupplierPayments(tx, projectId);

  if (const auto statement = readLatestStatementItems(tx, projectId)) {
    // Every own item adds, income or expense alike; a negative amount subtracts.
    for (const auto& item : statement->ownItems) paid = paid + DualAmount{item.amountUsd, item.amountSyp};
    // The fee is on the whole of paid, own items included.
    paid = paid + paid.scaleByPercent(statement->executionFeePercent);
  }

  // Selling dollars lowers the dollar balance and raises the pound balance;
  // buying does the opposite.
  const DualAmount conversions = projectFigures::signedConversionSums(tx, projectId);
  const DualAmount balance{received.usd - paid.usd - conversions.usd, received.syp - paid.syp + conversions.syp};
  return {received, paid, balance};
}

}  // namespace korvane
