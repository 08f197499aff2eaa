/*
 * Works out what a project received, paid and has left, for one project or for all in one pass.
 * compute() reads each sum for one id; computeAll() reads the same sums grouped by project and
 * joins them in memory. Both end in fromSums(), so a change to the arithmetic there reaches both,
 * while a change to what is read must be made in both paths to keep their figures equal.
 */
#include "features/projects/domain/usecases/compute_totals_usecase.h"

#include "core/database/exact_sum.h"
#include "features/projects/data/project_figures_queries.h"
#include "features/projects/domain/usecases/latest_statement_items.h"

namespace korvane {

namespace {

// The own items' sum, exact before its one rounding, so that it does not
// depend on the order in which the items were read.
template <typename Items, typename Keep>
DualAmount sumOfItems(const Items& items, Keep keep) {
  // Plain addition of doubles depends on order: 0.1 + 0.2 + 0.3 gives 0.6000000000000001 from the
  // left and 0.6 from the right.
  ExactSum usd, syp;
  for (const auto& item : items) {
    if (!keep(item)) continue;
    usd.add(item.amountUsd);
    syp.add(item.amountSyp);
  }
  return {usd.value(), syp.value()};
}

}  // namespace

QFuture<ProjectTotals> ComputeTotalsUsecase::call(const QString& projectId) const {
  return m_db.run([projectId](Tx& tx) { return compute(tx, projectId); });
}

// Without a statement, paid is just the two payment sums and no fee applies. In dollars, with 1000
// received, 300 and 100 paid, own items of 100, a fee of 10 percent and signed conversions of 50,
// paid is 500, then 550 with the fee, and the balance is 1000 - 550 - 50 = 400.
ProjectTotals ComputeTotalsUsecase::fromSums(const DualAmount& received, const DualAmount& workshopsPaid,
                                             const DualAmount& suppliersPaid,
                                             const std::optional<StatementShare>& statement,
                                             const DualAmount& signedConversions) {
  DualAmount paid = workshopsPaid + suppliersPaid;
  if (statement) {
    // Every own item adds, income or expense alike; a negative amount subtracts.
    paid = paid + statement->ownItems;
    // The fee is on the whole of paid, own items included.
    paid = paid + paid.scaleByPercent(statement->executionFeePercent);
  }
  // Selling dollars lowers the dollar balance and raises the pound balance;
  // buying does the opposite.
  const DualAmount balance{received.usd - paid.usd - signedConversions.usd,
                           received.syp - paid.syp + signedConversions.syp};
  return {received, paid, balance};
}

ProjectTotals ComputeTotalsUsecase::compute(Tx& tx, const QString& projectId) {
  const DualAmount received = projectFigures::sumFunderPayments(tx, projectId);
  const DualAmount workshops = projectFigures::sumWorkshopPayments(tx, projectId);
  const DualAmount suppliers = projectFigures::sumSupplierPayments(tx, projectId);
  std::optional<StatementShare> share;
  if (const auto statement = readLatestStatementItems(tx, projectId)) {
    // readLatestStatementItems() has already left out the parties' lines, so the filter keeps each
    // item.
    share = StatementShare{statement->executionFeePercent,
                           sumOfItems(statement->ownItems, [](const StatementItemRow&) { return true; })};
  }
  const DualAmount conversions = projectFigures::signedConversionSums(tx, projectId);
  return fromSums(received, workshops, suppliers, share, conversions);
}

QFuture<QHash<QString, ProjectTotals>> ComputeTotalsUsecase::callAll() const {
  return m_db.run([](Tx& tx) { return computeAll(tx); });
}

QHash<QString, ProjectTotals> ComputeTotalsUsecase::computeAll(Tx& tx) {
  const auto received = projectFigures::funderPaymentsByProject(tx);
  const auto workshops = projectFigures::workshopPaymentsByProject(tx);
  const auto suppliers = projectFigures::supplierPaymentsByProject(tx);
  const auto latest = projectFigures::latestStatementByProject(tx);
  QHash<QString, QSet<QString>> partyNames;
  QHash<QString, std::vector<StatementItemRow>> items;
  // Names and items matter only to projects with a statement, so both reads are skipped when there
  // is none.
  if (!latest.isEmpty()) {
    partyNames = projectFigures::partyNamesByProject(tx);
    QStringList statementIds;
    for (const auto& statement : latest) statementIds << statement.id;
    items = projectFigures::itemsOfStatements(tx, statementIds);
  }
  const auto conversions = projectFigures::signedConversionSumsByProject(tx);

  QSet<QString> projects;
  for (const auto* sums : {&received, &workshops, &suppliers, &conversions}) {
    for (auto it = sums->cbegin(); it != sums->cend(); ++it) projects.insert(it.key());
  }
  // A project whose sole row is a statement is in none of the four sums; without this loop it
  // would be missing from the result.
  for (auto it = latest.cbegin(); it != latest.cend(); ++it) projects.insert(it.key());

  QHash<QString, ProjectTotals> totals;
  totals.reserve(projects.size());
  for (const QString& id : projects) {
    std::optional<StatementShare> share;
    if (auto statement = latest.constFind(id); statement != latest.cend()) {
      // A party's total line is already counted through its payments.
      const QSet<QString> names = partyNames.value(id);
      // A statement without items gets an empty vector here, which sums to zero, and the share
      // still carries the fee percentage.
      share = StatementShare{statement->executionFeePercent,
                             sumOfItems(items.value(statement->id), [&names](const StatementItemRow& item) {
                               return !names.contains(item.description);
                             })};
    }
    // A project may be in one sum and not in another; value() then gives a default DualAmount, the
    // same as no payments.
    totals.insert(id,
                  fromSums(received.value(id), workshops.value(id), suppliers.value(id), share, conversions.value(id)));
  }
  return totals;
}

}  // namespace korvane
