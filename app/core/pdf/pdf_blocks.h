#pragma once

// The pieces report bodies are made of: the data table with its olive
// header, zebra rows and bands (empty message, totals footer), the
// two-currency summary, section titles, dashed lines and the stack that puts
// gaps between pieces. Sizes are design px; the first column of a table is
// its rightmost.

#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

#include "core/pdf/pdf_layout.h"
#include "core/pdf/pdf_text.h"

namespace korvane {

namespace PdfColors {
inline constexpr QRgb ink = 0xFF2C3E2D;
inline constexpr QRgb muted = 0xFF8B968C;
inline constexpr QRgb line = 0xFFE8E4D9;
inline constexpr QRgb wash = 0xFFF2EFE6;
inline constexpr QRgb zebra = 0xFFFAF9F5;
inline constexpr QRgb olive = 0xFF556B2F;
inline constexpr QRgb gold = 0xFFBCA371;
inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb usdGreen = 0xFF2E7D32;
inline constexpr QRgb sypBlue = 0xFF1565C0;
}  // namespace PdfColors

struct PdfColumn {
  QString title{};
  std::optional<qreal> width{};  // px; none: an equal share of what fixed columns leave
};

struct PdfBandCell {
  PdfNode child{};
  std::optional<qreal> width{};  // px
  int flex = 1;
};

struct PdfSummaryRow {
  QString label{};
  QString usd{};  // formatted, without "$"
  QString syp{};  // formatted, without "ل.س"
  std::optional<QRgb> usdColor{};
  std::optional<QRgb> sypColor{};
  bool highlight = false;
  std::optional<qreal> labelSize{};
  std::optional<qreal> amountSize{};
  PdfWeight labelWeight = PdfWeight::normal;
};

struct PdfBlock {
  PdfNode child{};
  qreal before = 0;  // px
  qreal after = 0;   // px
};

struct PdfCellOptions {
  PdfAlign align = PdfAlign::center;
  std::optional<QRgb> color{};
  qreal fontSize = 14;
  bool ltr = false;
  PdfWeight weight = PdfWeight::normal;
};

using PdfTableRow = QList<PdfNode>;

// A data table: header row, body rows in order, then the bands: the empty
// text when there are no rows, the footer cells on the wash fill when given.
std::shared_ptr<const PdfGrid> pdfTable(const QList<PdfColumn>& columns, const QString& emptyText,
                                        const QList<PdfTableRow>& rows,
                                        const std::optional<QList<PdfBandCell>>& footer = std::nullopt);

// Each column's width in px out of 800.
QList<qreal> pdfColumnWidths(const QList<PdfColumn>& columns);

std::shared_ptr<const PdfTextElement> pdfCell(const QString& text, const PdfCellOptions& options = {});
std::shared_ptr<const PdfTextElement> pdfSectionTitle(const QString& text);

// The summary table: label, USD and SYP columns (from the right).
std::shared_ptr<const PdfGrid> pdfSummary(const QList<PdfSummaryRow>& rows, const QString& sypTitle,
                                          const QString& usdTitle);

// The pieces one under the other, with the larger of two neighbours' wished
// gaps between them (35 above the first).
std::shared_ptr<const PdfVBox> pdfStack(const QList<PdfBlock>& blocks);

// A full-width dashed line 2 px high: 24 dashes of 6 shares, each followed by a gap of 4.
PdfNode pdfDashedLine(QRgb color);

}  // namespace korvane
