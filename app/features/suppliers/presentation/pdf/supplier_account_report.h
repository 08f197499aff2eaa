#pragma once

// The account of one supplier as a PDF: every invoice (what the project owes)
// and every payment (what it paid) in one list, newest first, and per
// currency what is still owed. The builder captures copies of the records
// only, as the document is built off the UI thread.

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"
#include "core/export/pdf_report.h"
#include "core/pdf/pdf_layout.h"
#include "features/projects/domain/dual_amount.h"
#include "features/suppliers/domain/invoice.h"
#include "features/suppliers/domain/supplier.h"
#include "features/suppliers/domain/supplier_payment.h"

namespace korvane {

// One line of the account: an invoice is a debit, a payment a credit.
struct SupplierMovement {
  QDateTime date{};
  QString description{};
  AppCurrency currency{};
  double amount = 0;
  bool isInvoice = false;
  bool operator==(const SupplierMovement&) const = default;
};

// The invoices, then the payments, newest day first; on one day the invoices
// stay before the payments, each in the order given.
QList<SupplierMovement> supplierAccountMovements(const QList<Invoice>& invoices,
                                                 const QList<SupplierPayment>& payments);

// Per currency, the invoices' totals minus the payments' amounts.
DualAmount supplierAccountBalance(const QList<Invoice>& invoices, const QList<SupplierPayment>& payments);

PdfReportFrame supplierAccountReportFrame(const QString& projectName, const Supplier& supplier);

PdfNode supplierAccountReportContent(const QList<Invoice>& invoices, const QList<SupplierPayment>& payments);

QFuture<std::optional<bool>> exportSupplierAccountPdf(const ReportContext& context, const QList<Invoice>& invoices,
                                                      const QList<SupplierPayment>& payments,
                                                      const QString& projectName, const Supplier& supplier);

}  // namespace korvane
