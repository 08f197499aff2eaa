#include "features/statements/domain/usecases/compute_statement_usecase.h"

#include <QHash>
#include <QSet>

#include <stdexcept>

#include "core/database/daos/conversions_dao.h"
#include "core/database/daos/statements_dao.h"
#include "core/database/daos/suppliers_dao.h"
#include "core/database/daos/workshops_dao.h"
#include "features/projects/data/project_figures_queries.h"

namespace korvane {

namespace {

// What every statement of a project shares: the paid parties, the money
// received and the conversions.
struct ProjectMovements {
  std::vector<StatementExpenseRow> partyRows;
  QSet<QString> partyNames;
  DualAmount received;
  DualAmount conversionsNet;
  std::vector<StatementConversionRow> conversionRows;
};

// A party whose total is zero or less on both sides was never paid: no row.
void addPartyRow(std::vector<StatementExpenseRow>& rows, const QString& label, const DualAmount& total) {
  if (total.usd <= 0 && total.syp <= 0) return;
  rows.push_back({label, total, std::nullopt});
}

ProjectMovements readMovements(Tx& tx, const QString& projectId) {
  ProjectMovements m;
  // Payments of a deleted workshop or supplier count for no statement: only
  // live parties are walked.
  const DualAmountGroups byWorkshop = projectFigures::workshopPaymentsByWorkshop(tx, projectId);
  for (const auto& w : WorkshopsDao::getByProject(tx, projectId)) {
    m.partyNames.insert(w.name);
    addPartyRow(m.partyRows, QStringLiteral("ورشة: ") + w.name, byWorkshop.find(w.id).value_or(DualAmount{}));
  }
  const DualAmountGroups bySupplier = projectFigures::supplierPaymentsBySupplier(tx, projectId);
  for (const auto& s : SuppliersDao::getByProject(tx, projectId)) {
    m.partyNames.insert(s.name);
    addPartyRow(m.partyRows, QStringLiteral("مورد: ") + s.name, bySupplier.find(s.id).value_or(DualAmount{}));
  }

  m.received = projectFigures::sumFunderPayments(tx, projectId);

  for (const auto& c : ConversionsDao::getByProject(tx, projectId)) {
    // Buying dollars adds dollars and spends pounds; any other kind is a sale.
    const DualAmount impact = c.type == ConversionType::buyUsd.key() ? DualAmount{c.amountUsd, -c.amountSyp}
                                                                     : DualAmount{-c.amountUsd, c.amountSyp};
    m.conversionsNet = m.conversionsNet + impact;
    m.conversionRows.push_back({c.date, ConversionType::fromKey(c.type), impact});
  }
  return m;
}

// The figures of one statement over the shared movements. The list and the
// page both come through here, so that their figures cannot drift apart.
StatementComputation statementFigures(const ProjectMovements& m, double feePercent,
                                      const std::vector<StatementItemRow>& items) {
  StatementComputation result;
  result.expenseRows = m.partyRows;
  for (const auto& row : m.partyRows) result.expenses = result.expenses + row.amount;
  for (const auto& item : items) {
    // A line named after a party repeats that party's total: left out.
    if (m.partyNames.contains(item.description)) continue;
    const DualAmount amount{item.amountUsd, item.amountSyp};
    result.expenses = result.expenses + amount;
    result.expenseRows.push_back({QStringLiteral("بند يدوي: ") + item.description, amount, item.id});
  }
  result.received = m.received;
  result.feePercent = feePercent;
  result.fee = result.expenses.scaleByPercent(feePercent);
  result.conversionsNet = m.conversionsNet;
  result.balance = (m.received - (result.expenses + result.fee)) + m.conversionsNet;
  result.conversionRows = m.conversionRows;
  return result;
}

}  // namespace

QFuture<StatementComputation> ComputeStatementUsecase::call(const QString& statementId) const {
  return m_db.run([statementId](Tx& tx) { return compute(tx, statementId); });
}

QFuture<StatementListRows> ComputeStatementUsecase::listRows(const QString& projectId) const {
  return m_db.run([projectId](Tx& tx) { return computeListRows(tx, projectId); });
}

StatementComputation ComputeStatementUsecase::compute(Tx& tx, const QString& statementId) {
  const std::optional<StatementRow> statement = StatementsDao::getById(tx, statementId);
  if (!statement) throw std::logic_error((QStringLiteral("كشف الحساب غير موجود: ") + statementId).toStdString());
  const ProjectMovements movements = readMovements(tx, statement->projectId);
  return statementFigures(movements, statement->executionFeePercent,
                          StatementsDao::getItemsByStatement(tx, statementId));
}

StatementListRows ComputeStatementUsecase::computeListRows(Tx& tx, const QString& projectId) {
  const std::vector<StatementRow> statements = StatementsDao::getByProject(tx, projectId);
  if (statements.empty()) return {};
  const ProjectMovements movements = readMovements(tx, projectId);
  QHash<QString, std::vector<StatementItemRow>> itemsByStatement;
  for (auto& item : StatementsDao::getItemsByProject(tx, projectId)) {
    itemsByStatement[item.statementId].push_back(std::move(item));
  }

  std::vector<std::pair<QString, StatementListRowBalance>> entries;
  entries.reserve(statements.size());
  for (const auto& s : statements) {
    const StatementComputation figures =
        statementFigures(movements, s.executionFeePercent, itemsByStatement.value(s.id));
    entries.emplace_back(s.id, StatementListRowBalance{figures.expenses + figures.fee, figures.balance});
  }
  return StatementListRows(std::move(entries));
}

}  // namespace korvane
