/*
 * Builds the recurring parts of a PDF page as layout nodes: tables, summary grids, stacked blocks,
 * section titles and dashed lines. Callers give sizes in px, which pdfPx() converts on the way
 * into the nodes. The two grid builders collect rows of cells and share the helpers for padding
 * and outer lines, while pdfStack() puts finished nodes under one another with gaps. Nothing is
 * painted here: the dashed line hands over a function that paints later.
 */
#include "core/pdf/pdf_blocks.h"

namespace korvane {

namespace {

PdfLines tableLines(qreal radiusPx, bool bottomLine) {
  PdfLines lines;
  lines.line = PdfSide{pdfScale, pdfColor(PdfColors::line)};
  lines.topLine = true;
  lines.bottomLine = bottomLine;
  lines.radius = pdfPx(radiusPx);
  return lines;
}

QMarginsF padding(qreal horizontal, qreal vertical) {
  return QMarginsF(pdfPx(horizontal), pdfPx(vertical), pdfPx(horizontal), pdfPx(vertical));
}

// Makes a row with its own division into cells, independent of the table's columns. That lets a
// single cell carry the message of an empty table, and a footer have fewer cells than the header.
PdfGridRow band(const QList<PdfBandCell>& cells, std::optional<QRgb> background) {
  PdfGridRow row;
  row.kind = PdfGridRow::Kind::band;
  for (const PdfBandCell& cell : cells) {
    PdfGridCell slot;
    slot.content = cell.child;
    slot.padding = padding(12, 10);
    if (background) slot.fill = pdfColor(*background);
    if (cell.width) slot.width = pdfPx(*cell.width);
    slot.flex = cell.flex;
    row.cells.append(slot);
  }
  return row;
}

PdfGridCell summaryCell(const QString& text, std::optional<QRgb> fill, QRgb color, PdfWeight weight, qreal size,
                        PdfAlign align = PdfAlign::center, bool ltr = false) {
  PdfGridCell cell;
  cell.content = pdfText(text, size, {.align = align, .color = color, .ltr = ltr, .weight = weight});
  cell.padding = padding(14, 12);
  if (fill) cell.fill = pdfColor(*fill);
  return cell;
}

}  // namespace

// Shares what the fixed columns leave of 800 equally among the others. Widths of 100, none, 200,
// none leave 500 for two columns and give 100, 250, 200, 250. With no free column the share stays
// 0 and is not used, which also avoids a division by zero. The results are not converted with
// pdfPx().
QList<qreal> pdfColumnWidths(const QList<PdfColumn>& columns) {
  qreal fixed = 0;
  int free = 0;
  for (const PdfColumn& column : columns) {
    if (column.width)
      fixed += *column.width;
    else
      ++free;
  }
  const qreal share = free > 0 ? (800 - fixed) / free : 0;
  QList<qreal> widths;
  for (const PdfColumn& column : columns) widths.append(column.width.value_or(share));
  return widths;
}

std::shared_ptr<const PdfTextElement> pdfCell(const QString& text, const PdfCellOptions& options) {
  return pdfText(text, options.fontSize,
                 {.align = options.align, .color = options.color, .ltr = options.ltr, .weight = options.weight});
}

std::shared_ptr<const PdfTextElement> pdfSectionTitle(const QString& text) {
  const auto title = pdfText(text, 16, {.align = PdfAlign::right, .color = PdfColors::ink, .weight = PdfWeight::bold});
  // The finished text element is const, so its style is copied, changed and put into a new element
  // with the same text.
  PdfTextStyle style = title->style();
  style.keepWithNext = true;
  return std::make_shared<PdfTextElement>(title->text(), std::move(style));
}

std::shared_ptr<const PdfGrid> pdfTable(const QList<PdfColumn>& columns, const QString& emptyText,
                                        const QList<PdfTableRow>& rows,
                                        const std::optional<QList<PdfBandCell>>& footer) {
  QList<PdfGridRow> gridRows;
  PdfGridRow header;
  header.fill = pdfColor(PdfColors::olive);
  header.lineUnder = PdfSide{pdfScale, pdfColor(PdfColors::ink)};
  header.keepWithNext = true;
  for (const PdfColumn& column : columns) {
    PdfGridCell cell;
    cell.content =
        pdfText(column.title, 14, {.align = PdfAlign::center, .color = PdfColors::white, .weight = PdfWeight::bold});
    cell.padding = padding(12, 12);
    if (column.width) cell.width = pdfPx(*column.width);
    header.cells.append(cell);
  }
  gridRows.append(header);
  for (int i = 0; i < rows.size(); ++i) {
    PdfGridRow row;
    // Counting starts at 0, so the second, fourth and every further even row is shaded, and the
    // first one under the header is not.
    if (i % 2 == 1) row.fill = pdfColor(PdfColors::zebra);
    for (int c = 0; c < columns.size(); ++c) {
      PdfGridCell cell;
      // Each row gets as many cells as there are columns. With three columns and a row of two, the
      // third cell has null content; cells beyond the last column are dropped.
      cell.content = c < rows[i].size() ? rows[i][c] : nullptr;
      cell.padding = padding(12, 10);
      if (columns[c].width) cell.width = pdfPx(*columns[c].width);
      row.cells.append(cell);
    }
    gridRows.append(row);
  }
  bool anyBand = false;
  if (rows.isEmpty()) {
    gridRows.append(band({PdfBandCell{pdfCell(emptyText, {.color = PdfColors::ink})}}, std::nullopt));
    anyBand = true;
  }
  if (footer) {
    gridRows.append(band(*footer, PdfColors::wash));
    anyBand = true;
  }
  // The bottom line is asked for only when the grid ends with an ordinary row. The empty-table
  // message or a footer turns it off.
  return std::make_shared<PdfGrid>(gridRows, tableLines(6, !anyBand), true);
}

std::shared_ptr<const PdfGrid> pdfSummary(const QList<PdfSummaryRow>& rows, const QString& sypTitle,
                                          const QString& usdTitle) {
  // Puts right a currency sign whose parentheses come in reversed order; titles without that exact
  // sequence pass unchanged. The title is taken by value because replace() edits it in place.
  const auto fixSign = [](QString title) { return title.replace(QStringLiteral(")ل.س("), QStringLiteral("(ل.س)")); };
  // The weights add up to 5, so the columns stand at 28, 28 and 44 parts in a hundred. They are
  // applied by position further down, so the header and each row must append exactly three cells
  // in this order.
  const QList<qreal> shares = {1.4, 1.4, 2.2};  // label, USD, SYP from the right
  QList<PdfGridRow> gridRows;
  PdfGridRow header;
  for (const QString& title : {QStringLiteral("البيان"), usdTitle, sypTitle})
    header.cells.append(summaryCell(fixSign(title), PdfColors::wash, PdfColors::ink, PdfWeight::bold, 10));
  gridRows.append(header);
  for (const PdfSummaryRow& row : rows) {
    // Highlighting gives all three cells the same fill. Otherwise the label has the zebra colour
    // and the amounts have no fill.
    const std::optional<QRgb> amountFill = row.highlight ? std::optional<QRgb>(PdfColors::wash) : std::nullopt;
    const qreal amountSize = row.amountSize.value_or(9.5);
    PdfGridRow line;
    line.cells.append(summaryCell(row.label, row.highlight ? PdfColors::wash : PdfColors::zebra, PdfColors::ink,
                                  row.labelWeight, row.labelSize.value_or(11), PdfAlign::right));
    line.cells.append(summaryCell(row.usd + QStringLiteral("$"), amountFill, row.usdColor.value_or(PdfColors::usdGreen),
                                  PdfWeight::bold, amountSize, PdfAlign::center, true));
    line.cells.append(summaryCell(row.syp + QStringLiteral("ل.س"), amountFill,
                                  row.sypColor.value_or(PdfColors::sypBlue), PdfWeight::bold, amountSize,
                                  PdfAlign::center, true));
    gridRows.append(line);
  }
  for (PdfGridRow& row : gridRows)
    for (int i = 0; i < row.cells.size(); ++i) row.cells[i].flex = shares[i];
  return std::make_shared<PdfGrid>(gridRows, tableLines(8, true), false);
}

std::shared_ptr<const PdfVBox> pdfStack(const QList<PdfBlock>& blocks) {
  QList<PdfNode> children;
  // Acts as the space after an imaginary block above the first one, so the stack starts with a gap
  // of at least 35.
  qreal previousAfter = 35;
  for (const PdfBlock& block : blocks) {
    // Neighbouring spaces are not added; the larger one wins. If a block asks for 20 after it and
    // the next for 30 before it, the gap is 30. The space after the last block is not used.
    const qreal gap = std::max(previousAfter, block.before);
    if (gap > 0) children.append(std::make_shared<PdfSpacer>(-1, pdfPx(gap)));
    children.append(block.child);
    previousAfter = block.after;
  }
  return std::make_shared<PdfVBox>(children, PdfVBox::Cross::start);
}

PdfNode pdfDashedLine(QRgb color) {
  const QColor ink = pdfColor(color);
  // The colour is captured by value because the function is kept in the drawing and runs after
  // this one has returned.
  return std::make_shared<PdfDrawing>(-1, pdfPx(2), [ink](QPainter& painter, const QRectF& rect) {
    // Laid out from the right: each pair is a dash and then, to its left, a gap.
    const qreal pair = rect.width() / 24;
    // On a width of 240 a pair is 10 and a dash 6. The first dash touches the right edge, the next
    // starts 10 further left, and the last leaves a gap of 4 at the left edge.
    const qreal dash = pair * 6 / 10;
    for (int i = 0; i < 24; ++i)
      painter.fillRect(QRectF(rect.right() - i * pair - dash, rect.top(), dash, rect.height()), ink);
  });
}

}  // namespace korvane
