#pragma once

// What the report bodies have in common: the report colours, the currency
// sign and amount cells, the two-currency summary with its usual titles,
// the texts printed in place of a missing value, and the newest-first order
// of dated rows.

#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

#include "core/constants/app_currency.h"
#include "core/pdf/pdf_blocks.h"

namespace korvane {

namespace ReportColors {
inline constexpr QRgb ink = 0xFF2C3E2D;
inline constexpr QRgb muted = 0xFF8B968C;
inline constexpr QRgb positive = 0xFF4C7A4F;
inline constexpr QRgb negative = 0xFFA6432F;
}  // namespace ReportColors

// "المبلغ بالسوري " and "المبلغ بالدولار ($)", the titles of most summaries.
QString reportSypTitle();
QString reportUsdTitle();

// pdfSummary under the usual titles.
std::shared_ptr<const PdfGrid> pdfAmountSummary(const QList<PdfSummaryRow>& rows);

// The currency's sign ("$" or "ل.س"), muted and bold.
PdfNode pdfCurrencyCell(AppCurrency currency);

// A number written left to right (so its sign and separators stay in
// place), bold unless told otherwise.
PdfNode pdfNumberCell(const QString& text, std::optional<QRgb> color = std::nullopt, PdfWeight weight = PdfWeight::bold,
                      qreal fontSize = 14);

// The text, or "—" when it is absent or empty (notes, client names).
QString textOrDash(const std::optional<QString>& text);

// The text, or none when it is absent or empty (a party's category).
std::optional<QString> presentText(const std::optional<QString>& text);

// The rows sorted by their date, newest first; rows of the same date keep
// the order they were given in, so a report prints the same way every time.
template <typename Row, typename DateOf>
QList<Row> newestFirst(QList<Row> rows, DateOf dateOf) {
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return dateOf(a) > dateOf(b); });
  return rows;
}

}  // namespace korvane
