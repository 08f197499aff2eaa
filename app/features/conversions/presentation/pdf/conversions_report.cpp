/*
 * Lays out a project's conversions as a printable report: a table of numbered rows, newest first,
 * and below it one summary line with the signed sum of each currency. The export entry point gives
 * exportReport a frame (file name, title, signer) and a callback that builds the content. Row
 * effects and sums go through the same sign test, so a figure's colour follows one rule in the
 * table and in the summary.
 */
#include "features/conversions/presentation/pdf/conversions_report.h"

#include "core/pdf/pdf_report_parts.h"
#include "core/utils/amount_sign.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "features/conversions/presentation/conversion_rows.h"

namespace korvane {

namespace {

constexpr qreal kCellSize = 9;

// There is no neutral colour: whatever displayedSign does not call positive, a zero included, gets
// the negative one.
QRgb effectColour(double signedValue) {
  return displayedSign(signedValue) == AmountSign::positive ? ReportColors::positive : ReportColors::negative;
}

PdfNode smallCell(const QString& text, bool ltr = false) { return pdfCell(text, {.fontSize = kCellSize, .ltr = ltr}); }

PdfNode effectCell(const QString& text, double signedValue) {
  return pdfNumberCell(text, effectColour(signedValue), PdfWeight::bold, kCellSize);
}

// Only a positive sum gets a sign added here, so 1500 is printed with a leading "+", while other
// sums stay as formatNumber writes them.
QString signedSumText(double sum) {
  return displayedSign(sum) == AmountSign::positive ? u'+' + formatNumber(sum) : formatNumber(sum);
}

}  // namespace

// The six columns' widths (25, 70, 80, 70, 140, 100) add up to 485 of the
// page's 800, and a table of fixed columns only would give the whole rest to
// its last one: scaled, they keep their proportions at full width.
QList<PdfColumn> conversionsReportColumns() {
  // About 1.65, so the 25 of the number column becomes about 41 and the 140 of the pound effect
  // about 231. A changed base width needs a new divisor, or the total is no longer 800.
  constexpr qreal scale = 800.0 / 485.0;
  return {{QStringLiteral("#"), 25 * scale},
          {QStringLiteral("التاريخ"), 70 * scale},
          {QStringLiteral("العملية"), 80 * scale},
          {QStringLiteral("سعر الصرف"), 70 * scale},
          {QStringLiteral("التأثير على السوري"), 140 * scale},
          {QStringLiteral("التأثير على الدولار"), 100 * scale}};
}

PdfReportFrame conversionsReportFrame(const std::optional<QString>& clientName, const QString& projectName) {
  return {.fileName = QStringLiteral("سجل_التسويات_") + PdfExportService::fileSafe(projectName),
          .meta = {.projectName = projectName},
          .signerName = textOrDash(clientName),
          .signerLabel = QStringLiteral("صاحب المشروع "),
          .title = QStringLiteral("سجل التحويلات والتسويات")};
}

PdfSummaryRow conversionsSummaryLine(const QList<Conversion>& conversions) {
  DualAmount sum;
  // The two currencies are added separately and never converted; an empty list leaves the default
  // DualAmount.
  for (const Conversion& c : conversions) sum = sum + c.effect();
  return {.label = QStringLiteral("خلاصة التسويات"),
          .usd = signedSumText(sum.usd),
          .syp = signedSumText(sum.syp),
          .usdColor = effectColour(sum.usd),
          .sypColor = effectColour(sum.syp),
          .amountSize = 10,
          .labelWeight = PdfWeight::medium};
}

PdfNode conversionsReportContent(const QList<Conversion>& conversions) {
  // Sorting gives a separate list, so the numbers count from the newest conversion: row 1 is the
  // latest one.
  const QList<Conversion> sorted = newestFirst(conversions, [](const Conversion& c) { return c.date; });
  QList<PdfTableRow> rows;
  for (qsizetype i = 0; i < sorted.size(); ++i) {
    const Conversion& c = sorted.at(i);
    const DualAmount effect = c.effect();
    // The cells follow the order of conversionsReportColumns(). The number, date and rate are
    // marked left-to-right, the Arabic type label is not.
    rows.append({smallCell(QString::number(i + 1), true), smallCell(formatDate(c.date), true),
                 smallCell(c.type.label()), smallCell(formatNumber(c.rate), true),
                 effectCell(conversionRows::sypEffectText(c), effect.syp),
                 effectCell(conversionRows::usdEffectText(c), effect.usd)});
  }
  return pdfStack({
      {pdfTable(conversionsReportColumns(), QStringLiteral("لا يوجد حركات تصريف مسجلة"), rows), 0, 25},
      {pdfSummary({conversionsSummaryLine(conversions)}, QStringLiteral("الإجمالي المتبقي من التسويات (ل.س)"),
                  QStringLiteral("الإجمالي المتبقي من التسويات ($)")),
       20, 0},
  });
}

QFuture<std::optional<bool>> exportConversionsPdf(const ReportContext& context, const QList<Conversion>& conversions,
                                                  const std::optional<QString>& clientName,
                                                  const QString& projectName) {
  // The callback owns a copy of the list, so it does not depend on the caller's reference once
  // this function has returned.
  return exportReport(context, conversionsReportFrame(clientName, projectName),
                      [conversions] { return conversionsReportContent(conversions); });
}

}  // namespace korvane
