// The fixed parts of every report page: header, title row with the print
// date, meta box and signature block, around the report's own body.

#include <QPainterPath>

#include "core/export/pdf_export_service.h"
#include "core/pdf/pdf_blocks.h"
#include "core/utils/date_format.h"

namespace korvane {

namespace {

using C = PdfRowChild;

// Callers give pixels; pdfPx converts them here, so a value already converted must not be passed
// in.
PdfNode gap(qreal heightPx) { return std::make_shared<PdfSpacer>(-1, pdfPx(heightPx)); }
PdfNode hgap(qreal widthPx) { return std::make_shared<PdfSpacer>(pdfPx(widthPx), 0); }

PdfNode box(PdfNode child, const PdfBoxStyle& style) { return std::make_shared<PdfBox>(std::move(child), style); }

PdfNode column(QList<PdfNode> children, PdfVBox::Cross cross = PdfVBox::Cross::start) {
  return std::make_shared<PdfVBox>(std::move(children), cross);
}

// The order is left, top, right, bottom, as in QMarginsF: px(0, 0, 0, 15) sets only the bottom.
QMarginsF px(qreal left, qreal top, qreal right, qreal bottom) {
  return QMarginsF(pdfPx(left), pdfPx(top), pdfPx(right), pdfPx(bottom));
}

// A small muted caption above a larger bold value. Both are stretched to the column, so they line
// up on the same edge.
PdfNode field(const QString& caption, const QString& value) {
  return column({pdfText(caption, 13, {.color = PdfColors::muted, .weight = PdfWeight::medium}), gap(6),
                 pdfText(value, 19, {.color = PdfColors::ink, .weight = PdfWeight::bold})},
                PdfVBox::Cross::stretch);
}

}  // namespace

PdfNode PdfExportService::_body(const PdfContentBuilder& buildContent, const PdfMeta& meta, const QString& signerName,
                                const QString& signerLabel, const QString& title) {
  // The content builder is called here, once, on whichever thread builds the document, and an
  // exception from it ends the build. Note that _signatures takes the label before the name, the
  // reverse of this method's own order.
  return column({_header(), _titleRow(title), _metaBox(meta), buildContent(), _signatures(signerLabel, signerName)});
}

PdfNode PdfExportService::_header() {
  PdfBoxStyle style;
  style.padding = px(0, 0, 0, 15);
  style.margin = px(0, 0, 0, 30);
  style.bottom = PdfSide{pdfPx(3), pdfColor(PdfColors::olive)};
  // The box is not shrunk to its child, which leaves spaceBetween room to push the brand and the
  // logo to opposite ends.
  style.shrinkToChild = false;
  const PdfNode brand =
      column({pdfText(QStringLiteral("كورفان"), 32,
                      {.color = PdfColors::ink, .expand = false, .letterSpacing = 1, .weight = PdfWeight::bold}),
              gap(4),
              pdfText(QStringLiteral("لإدارة المشاريع والورشات والحسابات"), 13,
                      {.color = PdfColors::muted, .expand = false})});
  return box(std::make_shared<PdfRow>(QList<C>{C::natural(brand), C::natural(_logo())}, PdfRow::Main::spaceBetween),
             style);
}

PdfNode PdfExportService::_logo() {
  struct Bar {
    qreal left, top, right, bottom;
    QRgb color;
  };
  // Edges on a 120 by 120 grid, not widths and heights. The array is static because the drawing
  // function uses it after _logo has returned; an ordinary local would be gone by then.
  static const Bar bars[] = {
      {15, 55, 39, 110, PdfColors::line},
      {48, 25, 72, 110, PdfColors::ink},
      {81, 45, 105, 110, PdfColors::line},
      {5, 11, 115, 19, PdfColors::gold},
  };
  return std::make_shared<PdfDrawing>(55, 55, [](QPainter& painter, const QRectF& rect) {
    // Scales the grid to the drawing's 55 units, so this 55 has to change together with the size
    // given to PdfDrawing. The first bar runs from 15 to 39: it starts at 15 * 55 / 120 = 6.875
    // and is 24 * 55 / 120 = 11 wide.
    const qreal unit = 55.0 / 120;
    // Paired with restore below, so that the pen, brush and antialiasing set here do not carry
    // over to what is painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const Bar& bar : bars) {
      painter.setBrush(pdfColor(bar.color));
      const QRectF r(rect.left() + bar.left * unit, rect.top() + bar.top * unit, (bar.right - bar.left) * unit,
                     (bar.bottom - bar.top) * unit);
      // The radius is 4 grid units, half the height of the gold bar (19 - 11 = 8), which gives
      // that bar fully round ends.
      painter.drawRoundedRect(r, 4 * unit, 4 * unit);
    }
    painter.restore();
  });
}

PdfNode PdfExportService::_titleRow(const QString& title) {
  PdfBoxStyle style;
  style.margin = px(0, 0, 0, 30);
  style.shrinkToChild = false;
  // The empty 150 pixel cell balances the date box on the other side, which keeps the title in the
  // middle of the page. Change both widths together.
  return box(std::make_shared<PdfRow>(QList<C>{C::fixed(hgap(150), pdfPx(150)), C::natural(_titleBlock(title)),
                                               C::fixed(_dateBox(), pdfPx(150))},
                                      PdfRow::Main::spaceBetween),
             style);
}

PdfNode PdfExportService::_titleBlock(const QString& title) {
  const auto text = pdfText(
      title, 24, {.align = PdfAlign::center, .color = PdfColors::ink, .expand = false, .weight = PdfWeight::bold});
  PdfBoxStyle style;
  // The title is measured while the tree is being built, so this thread's fonts must be loaded
  // before _body runs, not just before rendering. Without this width the stretched line would not
  // follow the title's length.
  style.width = text->naturalWidth();
  style.padding = px(0, 0, 0, 7);
  // The gold line spans the title, 7 below its bottom edge.
  return box(column({text, gap(5), pdfDashedLine(PdfColors::gold)}, PdfVBox::Cross::stretch), style);
}

PdfNode PdfExportService::_dateBox() {
  // Read once, so that the date and the time belong to the same moment even when a report is built
  // around midnight.
  const QDateTime now = systemClock().now();
  PdfBoxStyle style = PdfBoxStyle::sides(pdfScale, pdfColor(PdfColors::line));
  // Matches the fixed cell that _titleRow reserves for this box.
  style.width = pdfPx(150);
  style.padding = px(15, 10, 15, 10);
  style.fill = pdfColor(PdfColors::wash);
  style.radius = 8;
  return box(column({pdfText(QStringLiteral("تاريخ الطباعة:"), 12.5, {.color = PdfColors::muted, .expand = false}),
                     gap(6), _dateBoxRow(0xEBCC, formatDate(now)), gap(4), _dateBoxRow(0xE192, formatTime(now))}),
             style);
}

PdfNode PdfExportService::_dateBoxRow(char16_t icon, const QString& text) {
  return std::make_shared<PdfRow>(
      QList<C>{C::natural(pdfIcon(icon, 12.5)), C::fixed(hgap(4), pdfPx(4)),
               C::natural(pdfText(text, 12.5, {.expand = false, .ltr = true, .weight = PdfWeight::bold}))});
}

PdfNode PdfExportService::_metaBox(const PdfMeta& meta) {
  PdfBoxStyle style;
  style.padding = px(25, 20, 25, 20);
  style.fill = pdfColor(PdfColors::white);
  const PdfSide line{pdfPx(2), pdfColor(PdfColors::line)};
  style.top = style.bottom = style.left = line;
  // The thicker olive edge sits on the right, where an Arabic line begins.
  style.right = PdfSide{pdfPx(6), pdfColor(PdfColors::olive)};
  style.shrinkToChild = false;
  QList<C> fields{C::flex(field(QStringLiteral("المشروع"), meta.projectName))};
  // Each optional field brings its own gap in front, so no gap is left over at the end. With a
  // labelled value and a specialty the row has five children, three fields and two gaps; with
  // neither it has the project alone.
  if (meta.label && meta.value) {
    fields.append(C::fixed(hgap(20), pdfPx(20)));
    fields.append(C::flex(field(*meta.label, *meta.value)));
  }
  if (meta.specialty) {
    PdfBoxStyle pill = PdfBoxStyle::sides(pdfScale, pdfColor(PdfColors::line));
    pill.padding = px(12, 4, 12, 4);
    pill.fill = pdfColor(PdfColors::wash);
    pill.radius = 20;
    // Built by hand instead of with field() because the column must not stretch: the pill stays as
    // wide as its text.
    const PdfNode specialty = column(
        {pdfText(QStringLiteral("التخصص / الوصف"), 13, {.color = PdfColors::muted, .weight = PdfWeight::medium}),
         gap(6),
         box(pdfText(*meta.specialty, 15, {.color = PdfColors::olive, .expand = false, .weight = PdfWeight::bold}),
             pill)});
    fields.append(C::fixed(hgap(20), pdfPx(20)));
    fields.append(C::flex(specialty));
  }
  return box(std::make_shared<PdfRow>(fields), style);
}

PdfNode PdfExportService::_signatures(const QString& signerLabel, const QString& signerName) {
  PdfBoxStyle style;
  style.margin = px(0, 60, 0, 0);
  style.padding = px(40, 0, 40, 0);
  style.shrinkToChild = false;
  const QList<C> places{
      C::flex(_signature(signerLabel, signerName, QStringLiteral("التوقيع / البصمة"))),
      C::flex(_signature(QStringLiteral("  المهندس المعماري الاستشاري"), consultantSignatoryName(),
                         QStringLiteral("التوقيع / الختم"))),
  };
  // Aligned at the top so that both captions start level even if one signer's block grows taller.
  return box(std::make_shared<PdfRow>(places, PdfRow::Main::start, PdfRow::Cross::top), style);
}

PdfNode PdfExportService::_signature(const QString& caption, const QString& name, const QString& lineCaption) {
  PdfBoxStyle lineBox;
  lineBox.width = pdfPx(220);
  const PdfNode line =
      box(column({pdfDashedLine(PdfColors::muted), gap(10),
                  pdfText(lineCaption, 14,
                          {.align = PdfAlign::center, .color = PdfColors::muted, .weight = PdfWeight::medium})},
                 PdfVBox::Cross::stretch),
          lineBox);
  // The 50 pixel gap leaves room to sign above the dashed line. The line's box is 220 pixels wide
  // and is centred under the name by the column.
  return column(
      {pdfText(caption, 16, {.align = PdfAlign::center, .color = PdfColors::ink, .weight = PdfWeight::bold}), gap(4),
       pdfText(QStringLiteral(" ") + name + QStringLiteral(" "), 15,
               {.align = PdfAlign::center, .color = PdfColors::olive, .weight = PdfWeight::medium}),
       gap(50), line},
      PdfVBox::Cross::center);
}

}  // namespace korvane
