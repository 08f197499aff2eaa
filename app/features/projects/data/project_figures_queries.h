#pragma once

// The sums behind a project's totals and expense breakdown, read as SQL
// aggregates on the database worker: the per-currency sums of the rows,
// without carrying every row to the caller. The sums are exact before their
// one rounding (korvane_total), so a project's sum is the same whether it is
// read alone or in a grouped read of every project. Only live rows count;
// payments count whatever the state of their workshop or supplier.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

#include "core/database/tables/statement_items_table.h"
#include "core/database/tables/statements_table.h"
#include "core/database/tx.h"
#include "features/projects/domain/dual_amount.h"

namespace korvane::projectFigures {

DualAmount sumFunderPayments(Tx& tx, const QString& projectId);
DualAmount sumWorkshopPayments(Tx& tx, const QString& projectId);
DualAmount sumSupplierPayments(Tx& tx, const QString& projectId);

// Per workshop (supplier) id of the payment, whatever the state of the party.
DualAmountGroups workshopPaymentsByWorkshop(Tx& tx, const QString& projectId);
DualAmountGroups supplierPaymentsBySupplier(Tx& tx, const QString& projectId);

// The conversions' signed sums: "buy_usd" counts -1, any other type +1, on
// both amounts (usd = Σ sign × amount_usd, syp = Σ sign × amount_syp).
DualAmount signedConversionSums(Tx& tx, const QString& projectId);

// --- every project at once, keyed by project id; projects without rows are absent ---
// The payments are read in one plain scan of their table and summed on the
// worker per project and currency (exactly, as korvane_total).

QHash<QString, DualAmount> funderPaymentsByProject(Tx& tx);
QHash<QString, DualAmount> workshopPaymentsByProject(Tx& tx);
QHash<QString, DualAmount> supplierPaymentsByProject(Tx& tx);
QHash<QString, DualAmount> signedConversionSumsByProject(Tx& tx);
// The statement that StatementsDao::getLatestByProject gives each project.
QHash<QString, StatementRow> latestStatementByProject(Tx& tx);
// The names of the live workshops and suppliers of each project.
QHash<QString, QSet<QString>> partyNamesByProject(Tx& tx);
// The live items of the statements, by statement id.
QHash<QString, std::vector<StatementItemRow>> itemsOfStatements(Tx& tx, const QStringList& statementIds);

}  // namespace korvane::projectFigures
