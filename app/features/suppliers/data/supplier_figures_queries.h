#pragma once

// The local due and paid figures of suppliers, read from the database: per
// supplier for its pages, and for every supplier of a project at once for the
// supplier cards.

#include <QFuture>
#include <QString>

#include <vector>

#include "core/database/app_database.h"
#include "core/database/tables/invoices_table.h"
#include "core/database/tables/supplier_payments_table.h"
#include "core/state/stream.h"
#include "features/projects/domain/dual_amount.h"
#include "features/suppliers/domain/supplier_figures.h"

namespace korvane {

// The sum of the invoice totals per currency; a label other than the pound
// label counts as dollars.
DualAmount dueOf(const std::vector<InvoiceRow>& invoices);
// The sum of the payment amounts per currency, likewise.
DualAmount paidOf(const std::vector<SupplierPaymentRow>& payments);

// One entry per supplier id found among the payments or the invoices; a side
// with nothing for the supplier gives zero.
SupplierCardFigures supplierCardFigures(const std::vector<SupplierPaymentRow>& payments,
                                        const std::vector<InvoiceRow>& invoices);

// The project's supplier payments, then the invoices of its live suppliers,
// read one after the other in one job.
QFuture<SupplierCardFigures> loadSupplierCardFigures(AppDatabase& db, const QString& projectId);

// The supplier's local due and paid amounts, again after every change of its
// invoices or its payments.
Stream<DualAmount> watchSupplierDue(AppDatabase& db, const QString& supplierId);
Stream<DualAmount> watchSupplierPaid(AppDatabase& db, const QString& supplierId);

// Ticks (1, 2, 3, ...) for the first result and every change of the
// project's supplier payments and of the invoices of its live suppliers.
Stream<int> watchSupplierCardRevision(AppDatabase& db, const QString& projectId);

}  // namespace korvane
