/*
 * Turns a workshop's payments and its settlement into the PDF of its account. The export call
 * pairs the frame with a callback that builds the page: a numbered table of payments on top, the
 * balance summary below. The two parts have separate sources, since the summary reads only the
 * settlement and never adds up the listed payments. The caller must therefore pass a list and a
 * settlement taken from the same data, or the rows and the paid total will not match.
 */
#include "features/workshops/presentation/pdf/workshop_account_report.h"

#include "core/pdf/pdf_report_parts.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "features/workshops/presentation/pdf/workshop_report_parts.h"

namespace korvane {

PdfReportFrame workshopAccountReportFrame(const QString& projectName, const Workshop& workshop) {
  return workshopReportFrame(QStringLiteral("كشف_حساب_ورشة_"), QStringLiteral("كشف حساب مهني / ورشة"), projectName,
                             workshop);
}

PdfNode workshopAccountReportContent(const QList<WorkshopPayment>& payments, const WorkshopSettlement& settlement) {
  const QList<PdfColumn> columns = {{QStringLiteral("#"), 40},
                                    {QStringLiteral("التاريخ"), 100},
                                    {QStringLiteral("البيان / ملاحظة")},
                                    {QStringLiteral("العملة"), 80},
                                    {QStringLiteral("المبلغ")}};
  QList<PdfTableRow> rows;
  // Rows follow the list as given and are numbered by position, so the number is not an identity
  // of the payment: it shifts when the list changes.
  for (qsizetype i = 0; i < payments.size(); ++i) {
    const WorkshopPayment& payment = payments.at(i);
    rows.append({pdfNumberCell(QString::number(i + 1), std::nullopt, PdfWeight::normal),
                 pdfNumberCell(formatDate(payment.date), std::nullopt, PdfWeight::normal),
                 pdfCell(textOrDash(payment.note)), pdfCurrencyCell(payment.currency),
                 pdfNumberCell(formatNumber(payment.amount), std::nullopt, PdfWeight::normal)});
  }
  // With no payments the table still stands, with its empty text, and the summary is printed all
  // the same. No footer is passed; the paid total appears in the summary.
  return pdfStack({
      {pdfSectionTitle(QStringLiteral("الدفعات المستلمة")), 20, 10},
      {pdfTable(columns, QStringLiteral("لا يوجد دفعات مسجلة"), rows), 0, 25},
      {pdfSectionTitle(QStringLiteral("الخلاصة المالية")), 30, 10},
      {pdfAmountSummary(workshopBalanceRows(settlement, QStringLiteral("إجمالي قيمة الأعمال"))), 20, 0},
  });
}

QFuture<std::optional<bool>> exportWorkshopAccountPdf(const ReportContext& context,
                                                      const QList<WorkshopPayment>& payments,
                                                      const QString& projectName, const WorkshopSettlement& settlement,
                                                      const Workshop& workshop) {
  // Both arguments are copied into the callback, which may then outlive the caller's references.
  return exportReport(context, workshopAccountReportFrame(projectName, workshop),
                      [payments, settlement] { return workshopAccountReportContent(payments, settlement); });
}

}  // namespace korvane
