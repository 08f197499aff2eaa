#pragma once

// The sums behind a project's totals and expense breakdown, read as SQL
// aggregates on the database worker: the same per-currency sums that adding
// the rows one by one gives, without carrying every row to the caller. Only
// live rows count; payments count whatever the state of their workshop or
// supplier.

#include <QString>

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

}  // namespace korvane::projectFigures
