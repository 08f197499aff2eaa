/*
 * Lays out a settlement already worked out elsewhere as a PDF; the one sum done here is of column
 * widths. Export joins a frame, made from the project and workshop names, with a callback that
 * builds the content, and hands both to exportReport. The content is a table of the settled lines
 * followed by the balance summary. The table's footer and the summary's first row both print the
 * settlement's totalDue, so the two figures agree.
 */
#include "features/workshops/presentation/pdf/settlement_report.h"

#include "core/pdf/pdf_report_parts.h"
#include "core/utils/number_format.h"
#include "features/workshops/presentation/pdf/workshop_report_parts.h"

namespace korvane {

PdfReportFrame settlementReportFrame(const QString& projectName, const Workshop& workshop) {
  return workshopReportFrame(QStringLiteral("كشف_تسكير_"), QStringLiteral("كشف تسكير حساب"), projectName, workshop);
}

// Both currencies are printed even when one is zero, so the reader sees that nothing is due in it.
QString settlementTotalText(const DualAmount& totalDue) {
  return formatNumber(totalDue.usd) + QStringLiteral("$") + QStringLiteral(" | ") + formatNumber(totalDue.syp) +
         QStringLiteral("ل.س");
}

PdfNode settlementReportContent(const WorkshopSettlement& settlement) {
  // The order here must match the order of the cells in each row below, and the footer counts on
  // the total being the seventh and last column.
  const QList<PdfColumn> columns = {{QStringLiteral("#"), 40},      {QStringLiteral("الوصف والبيان")},
                                    {QStringLiteral("الوحدة")},     {QStringLiteral("العملة")},
                                    {QStringLiteral("سعر الوحدة")}, {QStringLiteral("الكمية المقاسة")},
                                    {QStringLiteral("الإجمالي")}};
  QList<PdfTableRow> rows;
  // Rows keep the order of the settlement's lines and are numbered from 1. The line total is
  // printed as given, not multiplied out again from price and quantity.
  for (std::size_t i = 0; i < settlement.lines.size(); ++i) {
    const SettlementLine& line = settlement.lines.at(i);
    rows.append({pdfNumberCell(QString::number(i + 1), std::nullopt, PdfWeight::normal), pdfCell(line.item.description),
                 pdfCell(line.item.unit), pdfCurrencyCell(line.item.currency),
                 pdfNumberCell(formatNumber(line.item.unitPrice), std::nullopt, PdfWeight::normal),
                 pdfNumberCell(formatNumber(line.item.settledQuantity), std::nullopt, PdfWeight::normal),
                 pdfNumberCell(formatNumber(line.lineTotal), ReportColors::ink)});
  }
  // The label spans the six columns before the total's.
  const QList<qreal> widths = pdfColumnWidths(columns);
  // The 6 is tied to the column list: with a column added before the total, the label would end
  // one column too early and the figure would no longer sit under its heading.
  qreal labelWidth = 0;
  for (int i = 0; i < 6; ++i) labelWidth += widths.at(i);
  const QList<PdfBandCell> footer = {
      {pdfCell(QStringLiteral("إجمالي المستحقات"),
               {.align = PdfAlign::right, .color = ReportColors::ink, .weight = PdfWeight::bold}),
       labelWidth},
      {pdfNumberCell(settlementTotalText(settlement.totalDue), ReportColors::ink)}};
  return pdfStack({
      {pdfSectionTitle(QStringLiteral("الأعمال المنجزة ")), 21.3, 8},
      {pdfTable(columns, QStringLiteral("لا توجد بنود مسجلة"), rows, footer), 0, 25},
      {pdfSectionTitle(QStringLiteral("الخلاصة المالية")), 30, 8},
      {pdfAmountSummary(workshopBalanceRows(settlement, QStringLiteral("إجمالي المستحق"))), 20, 0},
  });
}

QFuture<std::optional<bool>> exportSettlementPdf(const ReportContext& context, const QString& projectName,
                                                 const WorkshopSettlement& settlement, const Workshop& workshop) {
  // The settlement is captured by value, so the builder stays valid even if it runs after this
  // function has returned and the caller's object is gone.
  return exportReport(context, settlementReportFrame(projectName, workshop),
                      [settlement] { return settlementReportContent(settlement); });
}

}  // namespace korvane
