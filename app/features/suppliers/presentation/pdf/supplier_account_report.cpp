/*
 * Turns a supplier's invoices and payments into an account statement. The table's rows come from
 * supplierAccountMovements, which merges both lists and sorts them by day, while
 * supplierAccountBalance works on the two lists directly, so the closing figures do not depend on
 * the rows. supplierAccountReportContent puts the table above the summary, and
 * exportSupplierAccountPdf passes that step to exportReport as a callback, together with the frame
 * that holds the title, names and file name.
 */
#include "features/suppliers/presentation/pdf/supplier_account_report.h"

#include "core/pdf/pdf_blocks.h"
#include "core/pdf/pdf_report_parts.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"

namespace korvane {

namespace {

// An empty text counts as missing, so both cases give the fallback; a text of spaces alone is
// kept.
QString textOr(const std::optional<QString>& text, const QString& fallback) {
  return text && !text->isEmpty() ? *text : fallback;
}

// Each movement fills one of the two amount columns. An invoice of 500 shows its number when
// debitColumn is true and a dash when it is false; for a payment it is the other way round.
PdfNode amountOrDash(const SupplierMovement& movement, bool debitColumn) {
  if (movement.isInvoice != debitColumn) return pdfCell(QStringLiteral("-"));
  return pdfNumberCell(formatNumber(movement.amount), std::nullopt, PdfWeight::normal);
}

}  // namespace

QList<SupplierMovement> supplierAccountMovements(const QList<Invoice>& invoices,
                                                 const QList<SupplierPayment>& payments) {
  QList<SupplierMovement> movements;
  movements.reserve(invoices.size() + payments.size());
  // Invoices must be appended first: the sort below compares days only, so the order of appending
  // decides within a day. An invoice of 09:00 and a payment of 18:00 on one local day stay in that
  // order, although the payment is later.
  for (const Invoice& invoice : invoices)
    movements.append({invoice.date, textOr(invoice.description, QStringLiteral("فاتورة مواد")), invoice.currency,
                      invoice.totalAmount, true});
  for (const SupplierPayment& payment : payments)
    movements.append(
        {payment.date, textOr(payment.note, QStringLiteral("دفعة نقدية")), payment.currency, payment.amount, false});
  // By the printed day, so that the time of day another device stored cannot
  // put a payment above an invoice of the same day.
  return newestFirst(movements, [](const SupplierMovement& m) { return m.date.toLocalTime().date(); });
}

// Amounts are summed under their currency's label before the subtraction, so currencies are not
// mixed: invoices of 100 and 50 in usd and a payment of 30 in usd leave 120 usd. Paying more than
// was invoiced gives a negative figure, which is not clamped to zero.
DualAmount supplierAccountBalance(const QList<Invoice>& invoices, const QList<SupplierPayment>& payments) {
  std::vector<CurrencyAmount> invoiced;
  for (const Invoice& invoice : invoices) invoiced.push_back({invoice.totalAmount, invoice.currency.label()});
  std::vector<CurrencyAmount> paid;
  for (const SupplierPayment& payment : payments) paid.push_back({payment.amount, payment.currency.label()});
  return DualAmount::sumByCurrency(invoiced) - DualAmount::sumByCurrency(paid);
}

// Only the file name needs the supplier's name passed through fileSafe; the printed value and the
// signer take it as stored.
PdfReportFrame supplierAccountReportFrame(const QString& projectName, const Supplier& supplier) {
  return {.fileName = QStringLiteral("كشف_حساب_مورد_") + PdfExportService::fileSafe(supplier.name),
          .meta = {.projectName = projectName,
                   .label = QStringLiteral("المورد / الشركة"),
                   .value = supplier.name,
                   .specialty = presentText(supplier.material)},
          .signerName = supplier.name,
          .signerLabel = QStringLiteral("المورد"),
          .title = QStringLiteral("كشف حساب مورد")};
}

PdfNode supplierAccountReportContent(const QList<Invoice>& invoices, const QList<SupplierPayment>& payments) {
  QList<PdfTableRow> rows;
  for (const SupplierMovement& m : supplierAccountMovements(invoices, payments))
    rows.append({pdfCell(formatDate(m.date)), pdfCell(m.description), pdfCurrencyCell(m.currency),
                 amountOrDash(m, true), amountOrDash(m, false)});
  // At 60 px the bold header "العملة" broke inside the word; 80 px, as in
  // the workshop reports, keeps it whole.
  const auto table = pdfTable({{QStringLiteral("التاريخ"), 100},
                               {QStringLiteral("البيان")},
                               {QStringLiteral("العملة"), 80},
                               {QStringLiteral("مدين فواتير")},
                               {QStringLiteral("دائن دفعات")}},
                              QStringLiteral("لا يوجد حركات مسجلة"), rows);

  const DualAmount balance = supplierAccountBalance(invoices, payments);
  // Both currencies are handed over even when one is zero, and the negative colour is fixed,
  // whatever the sign of the balance.
  const auto summary = pdfAmountSummary({{.label = QStringLiteral("الرصيد النهائي المستحق للمورد"),
                                          .usd = formatNumber(balance.usd),
                                          .syp = formatNumber(balance.syp),
                                          .usdColor = ReportColors::negative,
                                          .sypColor = ReportColors::negative,
                                          .highlight = true,
                                          .labelWeight = PdfWeight::medium}});
  return pdfStack({{table, 0, 25}, {summary, 20, 0}});
}

QFuture<std::optional<bool>> exportSupplierAccountPdf(const ReportContext& context, const QList<Invoice>& invoices,
                                                      const QList<SupplierPayment>& payments,
                                                      const QString& projectName, const Supplier& supplier) {
  // The frame is built at once, the content only when the callback runs. Copying the lists into it
  // is cheap, as QList shares its data until one copy is changed.
  return exportReport(context, supplierAccountReportFrame(projectName, supplier),
                      [invoices, payments] { return supplierAccountReportContent(invoices, payments); });
}

}  // namespace korvane
