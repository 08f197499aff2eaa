/*
 * Turns a workshop's contract items into a one-table price report and exports it. The frame takes
 * the project name and the workshop, the content takes only the items, and the export function
 * joins the two. Measured quantities and totals are left out, since the contract states rates
 * alone.
 */
#include "features/workshops/presentation/pdf/contract_report.h"

#include "core/pdf/pdf_report_parts.h"
#include "core/utils/number_format.h"
#include "features/workshops/presentation/pdf/workshop_report_parts.h"

namespace korvane {

PdfReportFrame contractReportFrame(const QString& projectName, const Workshop& workshop) {
  return workshopReportFrame(QStringLiteral("عقد_اتفاق_"), QStringLiteral("عقد اتفاق أسعار"), projectName, workshop);
}

PdfNode contractReportContent(const QList<ContractItem>& items) {
  // Cells are matched to columns by position, so a change of order here needs the same change in
  // the rows below.
  const QList<PdfColumn> columns = {{QStringLiteral("#"), 40},
                                    {QStringLiteral("الوصف والبيان")},
                                    {QStringLiteral("الوحدة")},
                                    {QStringLiteral("العملة")},
                                    {QStringLiteral("سعر الوحدة")}};
  QList<PdfTableRow> rows;
  for (qsizetype i = 0; i < items.size(); ++i) {
    const ContractItem& item = items.at(i);
    // Rows are numbered from 1 in list order, so the item at index 0 prints as 1.
    rows.append({pdfNumberCell(QString::number(i + 1), std::nullopt, PdfWeight::normal), pdfCell(item.description),
                 pdfCell(item.unit), pdfCurrencyCell(item.currency),
                 pdfNumberCell(formatNumber(item.unitPrice), ReportColors::ink)});
  }
  return pdfStack({{pdfTable(columns, QStringLiteral("لا توجد بنود"), rows), 0, 0}});
}

QFuture<std::optional<bool>> exportContractPdf(const ReportContext& context, const QList<ContractItem>& items,
                                               const QString& projectName, const Workshop& workshop) {
  return exportReport(context, contractReportFrame(projectName, workshop),
                      [items] { return contractReportContent(items); });
}

}  // namespace korvane
