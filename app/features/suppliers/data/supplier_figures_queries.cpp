/*
 * Adds up invoices into due and payments into paid amounts, keeping the two currencies apart. For
 * one supplier the live rows are mapped straight to a sum; for a project the rows are grouped by
 * supplier id in a one-time load, with a separate revision stream to tell when to load again.
 */
#include "features/suppliers/data/supplier_figures_queries.h"

#include "core/database/daos/payments_dao.h"
#include "core/database/daos/suppliers_dao.h"
#include "core/database/revision_signals.h"
#include "core/state/stream_map.h"

namespace korvane {

DualAmount dueOf(const std::vector<InvoiceRow>& invoices) {
  DualAmount due;
  for (const auto& invoice : invoices) due.add(invoice.totalAmount, invoice.currency);
  return due;
}

DualAmount paidOf(const std::vector<SupplierPaymentRow>& payments) {
  DualAmount paid;
  for (const auto& payment : payments) paid.add(payment.amount, payment.currency);
  return paid;
}

SupplierCardFigures supplierCardFigures(const std::vector<SupplierPaymentRow>& payments,
                                        const std::vector<InvoiceRow>& invoices) {
  std::vector<KeyedCurrencyAmount> paid;
  paid.reserve(payments.size());
  for (const auto& p : payments) paid.push_back({p.supplierId, p.amount, p.currency});
  std::vector<KeyedCurrencyAmount> due;
  due.reserve(invoices.size());
  for (const auto& i : invoices) due.push_back({i.supplierId, i.totalAmount, i.currency});

  // The groups are held in locals: a range-for over a temporary's member would
  // walk a destroyed vector.
  const DualAmountGroups paidGroups = DualAmount::sumByCurrencyGrouped(paid);
  const DualAmountGroups dueGroups = DualAmount::sumByCurrencyGrouped(due);
  SupplierCardFigures figures;
  // operator[] creates a missing entry, so a supplier found on one side only is kept. If A was
  // paid 30 and B is due 50, the result has A with paid 30 and B with due 50.
  for (const auto& [supplierId, sum] : paidGroups.entries()) figures[supplierId].paid = sum;
  for (const auto& [supplierId, sum] : dueGroups.entries()) figures[supplierId].due = sum;
  return figures;
}

QFuture<SupplierCardFigures> loadSupplierCardFigures(AppDatabase& db, const QString& projectId) {
  // Both reads use the same transaction, so paid and due describe the same state of the database.
  return db.run([projectId](Tx& tx) {
    const auto payments = PaymentsDao::getSupplierPaymentsByProject(tx, projectId);
    const auto invoices = SuppliersDao::getInvoicesByProject(tx, projectId);
    return supplierCardFigures(payments, invoices);
  });
}

Stream<DualAmount> watchSupplierDue(AppDatabase& db, const QString& supplierId) {
  // The whole list is summed again on each emission, so no running total can drift.
  return mapStream(db.suppliersDao().watchInvoices(supplierId), dueOf);
}

Stream<DualAmount> watchSupplierPaid(AppDatabase& db, const QString& supplierId) {
  return mapStream(db.paymentsDao().watchSupplierPayments(supplierId), paidOf);
}

Stream<int> watchSupplierCardRevision(AppDatabase& db, const QString& projectId) {
  // These must cover the same rows as loadSupplierCardFigures reads, or a change could leave the
  // cards stale.
  return mergeRevisionSignals({asRevisionSource(db.paymentsDao().watchSupplierPaymentsByProject(projectId)),
                               asRevisionSource(db.suppliersDao().watchInvoicesByProject(projectId))});
}

}  // namespace korvane
