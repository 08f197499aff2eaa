/*
 * Lays out a project's received payments as a PDF report: a frame with file name and signer, a
 * numbered table, and a total line below it. exportFunderPaymentsPdf builds the frame at once and
 * hands exportReport a callback that builds the content. A total passed in is printed as it is,
 * without being checked against the rows, so the two can differ.
 */
#include "features/payments/presentation/pdf/funder_payments_report.h"

#include "core/pdf/pdf_report_parts.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "features/projects/domain/dual_amount.h"

namespace korvane {

PdfReportFrame funderPaymentsReportFrame(const Project& project) {
  // Only the file name goes through fileSafe; the report itself shows the project's name
  // unchanged.
  return {.fileName = QStringLiteral("سجل_المقبوضات_") + PdfExportService::fileSafe(project.name),
          .meta = {.projectName = project.name},
          .signerName = textOrDash(project.clientName),
          .signerLabel = QStringLiteral("صاحب المشروع "),
          .title = QStringLiteral("سجل المقبوضات")};
}

PdfSummaryRow funderPaymentsTotalLine(const QList<FunderPayment>& payments) {
  DualAmount total;
  // Summed as the page's local total is.
  for (const FunderPayment& p : payments) total.add(p.amount, p.currency.label());
  // Both overloads end in the same row, so a computed total and a given one look alike.
  return funderPaymentsTotalLine(total);
}

PdfSummaryRow funderPaymentsTotalLine(const DualAmount& total) {
  return {.label = QStringLiteral("إجمالي المقبوضات"),
          .usd = formatNumber(total.usd),
          .syp = formatNumber(total.syp),
          .usdColor = ReportColors::positive,
          .sypColor = ReportColors::positive,
          .highlight = true,
          .labelWeight = PdfWeight::medium};
}

PdfNode funderPaymentsReportContent(const QList<FunderPayment>& payments, const std::optional<DualAmount>& total) {
  const QList<PdfColumn> columns{{QStringLiteral("#"), 40},
                                 {QStringLiteral("التاريخ"), 100},
                                 {QStringLiteral("العملة"), 80},
                                 {QStringLiteral("المبلغ المقبوض")},
                                 {QStringLiteral("ملاحظة")}};
  // Sorted here, so callers may pass the payments in any order.
  const QList<FunderPayment> sorted = newestFirst(payments, [](const FunderPayment& p) { return p.date; });
  QList<PdfTableRow> rows;
  for (qsizetype i = 0; i < sorted.size(); ++i) {
    const FunderPayment& p = sorted.at(i);
    // The cells follow the order of the columns above, and a new column needs a cell at the same
    // position. Numbering starts at 1 after the sort, so the newest payment is number 1.
    rows.append({pdfCell(QString::number(i + 1), {.ltr = true}), pdfCell(formatDate(p.date), {.ltr = true}),
                 pdfCurrencyCell(p.currency), pdfNumberCell(formatNumber(p.amount), ReportColors::ink),
                 pdfCell(textOrDash(p.note))});
  }
  return pdfStack({
      {pdfTable(columns, QStringLiteral("لا يوجد دفعات مسجلة"), rows), 0, 25},
      {pdfAmountSummary({total ? funderPaymentsTotalLine(*total) : funderPaymentsTotalLine(payments)}), 20, 0},
  });
}

QFuture<std::optional<bool>> exportFunderPaymentsPdf(const ReportContext& context, const QList<FunderPayment>& payments,
                                                     const Project& project, const std::optional<DualAmount>& total) {
  // The callback owns copies of the payments and the total, so it can run after this function has
  // returned.
  return exportReport(context, funderPaymentsReportFrame(project),
                      [payments, total] { return funderPaymentsReportContent(payments, total); });
}

}  // namespace korvane
