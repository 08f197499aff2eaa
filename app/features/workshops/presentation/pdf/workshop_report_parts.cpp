/*
 * Supplies the parts that workshop PDFs have in common, so that they name, sign and sum up alike.
 * The frame is derived from the workshop and the caller's prefix and title; the summary rows are
 * derived from a settlement whose three amounts are printed as they are, without working out the
 * remainder again.
 */
#include "features/workshops/presentation/pdf/workshop_report_parts.h"

#include "core/pdf/pdf_report_parts.h"
#include "core/utils/amount_sign.h"
#include "core/utils/number_format.h"

namespace korvane {

namespace {
const QString kWorkshopLabel = QStringLiteral("المهني / الورشة");

// Judges the number as it will be displayed, so a tiny negative remainder that prints as zero
// stays in ink; a plain test for below zero would turn it red.
QRgb remainingColor(double value) {
  return displayedSign(value) == AmountSign::negative ? ReportColors::negative : ReportColors::ink;
}
}  // namespace

PdfReportFrame workshopReportFrame(const QString& fileNamePrefix, const QString& title, const QString& projectName,
                                   const Workshop& workshop) {
  // Only the file name takes the altered form of the workshop's name; the meta box and the
  // signature show it as stored.
  return {.fileName = fileNamePrefix + PdfExportService::fileSafe(workshop.name),
          .meta = {.projectName = projectName,
                   .label = kWorkshopLabel,
                   .value = workshop.name,
                   .specialty = presentText(workshop.category)},
          .signerName = workshop.name,
          .signerLabel = kWorkshopLabel,
          .title = title};
}

QList<PdfSummaryRow> workshopBalanceRows(const WorkshopSettlement& settlement, const QString& dueLabel) {
  const DualAmount& due = settlement.totalDue;
  const DualAmount& paid = settlement.paid;
  const DualAmount& remaining = settlement.remaining;
  // Each currency of the remainder gets its own colour: with -50 in usd and 1000 in syp, the first
  // is red and the second ink.
  return {
      {.label = dueLabel, .usd = formatNumber(due.usd), .syp = formatNumber(due.syp), .labelWeight = PdfWeight::medium},
      {.label = QStringLiteral("إجمالي المدفوع"),
       .usd = formatNumber(paid.usd),
       .syp = formatNumber(paid.syp),
       .usdColor = ReportColors::positive,
       .sypColor = ReportColors::positive,
       .labelWeight = PdfWeight::medium},
      {.label = QStringLiteral("الرصيد المتبقي للورشة"),
       .usd = formatNumber(remaining.usd),
       .syp = formatNumber(remaining.syp),
       .usdColor = remainingColor(remaining.usd),
       .sypColor = remainingColor(remaining.syp),
       .highlight = true,
       .labelWeight = PdfWeight::medium}};
}

}  // namespace korvane
