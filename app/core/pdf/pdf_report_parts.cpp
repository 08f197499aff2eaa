/*
 * Small stateless helpers that turn report values into styled cells and fallback texts; the cells
 * and summaries are built by pdfCell and pdfSummary.
 */
#include "core/pdf/pdf_report_parts.h"

namespace korvane {

QString reportSypTitle() { return QStringLiteral("المبلغ بالسوري "); }

QString reportUsdTitle() { return QStringLiteral("المبلغ بالدولار ($)"); }

std::shared_ptr<const PdfGrid> pdfAmountSummary(const QList<PdfSummaryRow>& rows) {
  return pdfSummary(rows, reportSypTitle(), reportUsdTitle());
}

PdfNode pdfCurrencyCell(AppCurrency currency) {
  return pdfCell(currency.symbol(), {.color = ReportColors::muted, .weight = PdfWeight::bold});
}

PdfNode pdfNumberCell(const QString& text, std::optional<QRgb> color, PdfWeight weight, qreal fontSize) {
  return pdfCell(text, {.color = color, .fontSize = fontSize, .ltr = true, .weight = weight});
}

QString textOrDash(const std::optional<QString>& text) {
  // The presence test comes first because dereferencing an empty optional is undefined. A text of
  // blanks only is not empty and prints unchanged.
  return text && !text->isEmpty() ? *text : QStringLiteral("—");
}

std::optional<QString> presentText(const std::optional<QString>& text) {
  // An empty string becomes nullopt, so callers test for absence once.
  if (!text || text->isEmpty()) return std::nullopt;
  return text;
}

}  // namespace korvane
