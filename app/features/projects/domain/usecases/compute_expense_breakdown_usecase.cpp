/*
 * Splits a project's spending into labelled slices, one list in dollars and one in pounds. The
 * work is done in compute(), which needs a running transaction; call() runs it through the
 * database and hands back a future. Workshops come first, then suppliers, then the latest
 * statement's own items, and the fee last, since it is a percentage of the slices already in the
 * lists.
 */
#include "features/projects/domain/usecases/compute_expense_breakdown_usecase.h"

#include "core/database/daos/suppliers_dao.h"
#include "core/database/daos/workshops_dao.h"
#include "core/utils/value_text.h"
#include "features/projects/data/project_figures_queries.h"
#include "features/projects/domain/usecases/latest_statement_items.h"

namespace korvane {

namespace {

// Zero, negative and NaN amounts make no slice.
void addSlicePair(ExpenseBreakdown& breakdown, const QString& label, const DualAmount& pair) {
  // The currencies are tested apart: a pair of 50 dollars and 0 pounds gives a dollar slice and no
  // pound slice.
  if (pair.usd > 0) breakdown.usd.push_back({label, pair.usd});
  if (pair.syp > 0) breakdown.syp.push_back({label, pair.syp});
}

double sumOf(const std::vector<ExpenseSlice>& slices) {
  double sum = 0;
  for (const auto& s : slices) sum += s.value;
  return sum;
}

}  // namespace

QFuture<ExpenseBreakdown> ComputeExpenseBreakdownUsecase::call(const QString& projectId) const {
  return m_db.run([projectId](Tx& tx) { return compute(tx, projectId); });
}

ExpenseBreakdown ComputeExpenseBreakdownUsecase::compute(Tx& tx, const QString& projectId) {
  ExpenseBreakdown breakdown;
  // Payments of a deleted workshop or supplier make no slice: only live parties are walked.
  const DualAmountGroups byWorkshop = projectFigures::workshopPaymentsByWorkshop(tx, projectId);
  for (const auto& w : WorkshopsDao::getByProject(tx, projectId)) {
    // Amounts are matched by id, so two workshops with the same name keep separate slices.
    addSlicePair(breakdown, QStringLiteral("ورشة: ") + w.name, byWorkshop.find(w.id).value_or(DualAmount{}));
  }
  const DualAmountGroups bySupplier = projectFigures::supplierPaymentsBySupplier(tx, projectId);
  for (const auto& s : SuppliersDao::getByProject(tx, projectId)) {
    addSlicePair(breakdown, QStringLiteral("مورد: ") + s.name, bySupplier.find(s.id).value_or(DualAmount{}));
  }

  if (const auto statement = readLatestStatementItems(tx, projectId)) {
    for (const auto& item : statement->ownItems) {
      addSlicePair(breakdown, QStringLiteral("بند إضافي: ") + item.description, {item.amountUsd, item.amountSyp});
    }
    // Over the positive slices shown, unlike the totals' fee over paid.
    const double percent = statement->executionFeePercent;
    const QString label = QStringLiteral("أجور التنفيذ (") + shortestDoubleText(percent) + QStringLiteral("%)");
    // Both fees are taken before either is added, so a fee does not count itself. Slices of 300
    // and 100 at 10 percent give 40; an own item of -20 made no slice and does not lower that.
    const double usdFee = sumOf(breakdown.usd) * percent / 100;
    const double sypFee = sumOf(breakdown.syp) * percent / 100;
    if (usdFee > 0) breakdown.usd.push_back({label, usdFee});
    if (sypFee > 0) breakdown.syp.push_back({label, sypFee});
  }
  return breakdown;
}

}  // namespace korvane
