/*
 * Measures a tree of layout nodes, cuts it into slices, spreads the slices over pages and draws
 * them into a PDF. pdfRenderPages collects the slices from the root, pdfPaginate gives them a page
 * and a top, and their paint callbacks then draw. Width is settled first and height follows from
 * it, so a node must be painted at the width it was measured with. Text is measured against a
 * per-thread device, the document itself while one is being written. Slices keep raw pointers to
 * their nodes, so the tree must outlive them. Rows and cells run from the right edge leftwards.
 */
#include "core/pdf/pdf_layout.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// The document being written on this thread, if any.
thread_local QPaintDevice* t_document = nullptr;

// Makes a device the thread's current document and puts the former one back on destruction, so
// scopes may nest. The device must outlive the scope.
class DocumentScope {
 public:
  explicit DocumentScope(QPaintDevice* device) : m_previous(std::exchange(t_document, device)) {}
  ~DocumentScope() { t_document = m_previous; }

 private:
  QPaintDevice* m_previous;
};

// A PDF writer that is never painted: the same metrics as the document.
struct StandInDevice {
  // Declared before the writer, so it is destroyed after it; the writer holds a pointer to this
  // buffer.
  QBuffer buffer;
  std::unique_ptr<QPdfWriter> writer;
  StandInDevice() {
    buffer.open(QIODevice::WriteOnly);
    writer = std::make_unique<QPdfWriter>(&buffer);
    // The same resolution as in pdfRenderPages, so a point is one unit here too and widths
    // measured outside a document agree with it.
    writer->setResolution(72);
  }
};

QRectF withoutMargins(const QRectF& rect, const QMarginsF& margins) { return rect.marginsRemoved(margins); }

// A side of width zero means no line, so empty rectangles are skipped here and callers need not
// test for them.
void fillSide(QPainter& painter, const QRectF& rect, const QColor& color) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.fillRect(rect, color);
}

// The slice drawn in the lane `lane` gives for the strip's rectangle; the
// parts it is cut into later are placed the same way.
PdfSlice placedIn(PdfSlice slice, const std::function<QRectF(const QRectF&)>& lane) {
  using Paint = std::function<void(QPainter&, const QRectF&)>;
  // With nested columns the outermost lane is applied first and the inner one then places itself
  // inside that result.
  const auto placed = [lane](Paint paint) {
    return [paint = std::move(paint), lane](QPainter& painter, const QRectF& rect) { paint(painter, lane(rect)); };
  };
  slice.paint = placed(std::move(slice.paint));
  if (slice.opensPage) slice.opensPage = placed(std::move(slice.opensPage));
  // The rest of a cut slice can be cut again on the next page, so the parts go through placedIn
  // too; otherwise they would be drawn across the full strip.
  if (slice.split) {
    slice.split = [split = std::move(slice.split), lane](qreal room) {
      QList<PdfSlice> parts = split(room);
      for (PdfSlice& part : parts) part = placedIn(std::move(part), lane);
      return parts;
    };
  }
  return slice;
}

}  // namespace

QPaintDevice* pdfMeasureDevice() {
  if (t_document != nullptr) return t_document;
  thread_local StandInDevice standIn;
  return standIn.writer.get();
}

// The default is a single slice without a split callback, so pdfPaginate moves it as a whole. In a
// strip ending at 100, a node 40 wide is drawn from 60 to 100.
void PdfElement::appendSlices(qreal width, QList<PdfSlice>& out) const {
  const qreal w = widthFor(width);
  PdfSlice slice;
  slice.height = heightFor(w);
  // Placed at the start (right) of the strip; containers hand their
  // children exactly the width they take.
  slice.paint = [this, w](QPainter& painter, const QRectF& rect) {
    paint(painter, QRectF(rect.right() - w, rect.top(), w, rect.height()));
  };
  out.append(std::move(slice));
}

// An empty list means there is no place to cut; PdfGrid::rowSlice then uses the full height as the
// one cut.
QList<qreal> PdfElement::lineBottoms(qreal width) const {
  Q_UNUSED(width);
  return {};
}

// The range is ignored. PdfGrid gives content without line bottoms a single cut at its full
// height, so such content is shown whole or not at all.
void PdfElement::paintLines(QPainter& painter, const QRectF& rect, qreal from, qreal to) const {
  Q_UNUSED(from);
  Q_UNUSED(to);
  paint(painter, rect);
}

// ---- Text -------------------------------------------------------------------

PdfTextElement::PdfTextElement(QString text, PdfTextStyle style) : m_text(std::move(text)), m_style(std::move(style)) {
  // Qt breaks lines at the line separator, not at "\n".
  m_text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

// The widest line when nothing wraps, counting explicit line breaks. It is computed once and kept,
// which holds as long as text and style stay unchanged.
qreal PdfTextElement::naturalWidth() const {
  if (!m_natural) {
    QTextLayout layout(m_text, m_style.font, pdfMeasureDevice());
    QTextOption option;
    option.setTextDirection(m_style.ltr ? Qt::LeftToRight : Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // A width far beyond any real text, so that it does not limit the line; naturalTextWidth
      // then reports what the text itself takes.
      line.setLineWidth(1e6);
      widest = std::max(widest, line.naturalTextWidth());
    }
    // The rounding adds between 0.01 and 0.02: a width of 50.123 becomes ceil(5013.3) / 100 =
    // 50.14, and an empty text measures 0.01.
    layout.endLayout();
    // A hair more, so that the same text laid out at this width stays on one line.
    m_natural = std::ceil(widest * 100 + 1) / 100;
  }
  return *m_natural;
}

// Expanding text claims the whole offer; other text takes its natural width, cut to the offer when
// that is smaller.
qreal PdfTextElement::widthFor(qreal maxWidth) const {
  return m_style.expand ? maxWidth : std::min(naturalWidth(), maxWidth);
}

// Wrapping text can go into any width, hence 0. Text that must stay whole reports its natural
// width, which PdfGrid::contentWidth uses to decide whether to give up padding.
qreal PdfTextElement::minimumWidth() const { return m_style.wrap ? 0 : naturalWidth(); }

// Keeps the layout of the last width asked for, so measuring and then painting at one width lays
// the text out once. A call with another width replaces it, so the returned reference must not be
// held across calls. The cache changes inside const methods without a lock, so one element must
// not be used by two threads at once.
const PdfTextElement::Laid& PdfTextElement::laidOut(qreal width) const {
  // A text that never wraps is laid out at least at its natural width and
  // shrunk when it is drawn narrower.
  if (!m_style.wrap) width = std::max(width, naturalWidth());
  if (m_laid.layout && std::abs(m_laid.width - width) < 1e-6) return m_laid;
  auto layout = std::make_unique<QTextLayout>(m_text, m_style.font, pdfMeasureDevice());
  QTextOption option;
  option.setTextDirection(m_style.ltr ? Qt::LeftToRight : Qt::RightToLeft);
  // Absolute: right means the right edge whatever the text's direction.
  option.setAlignment(Qt::AlignAbsolute | (m_style.align & Qt::AlignHorizontal_Mask));
  option.setWrapMode(m_style.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout->setTextOption(option);
  // Keeps the shaped text after endLayout, since the layout is drawn later and perhaps line by
  // line.
  layout->setCacheEnabled(true);
  layout->beginLayout();
  qreal y = 0;
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    // A negative width, possible when padding exceeds the room, is treated as zero.
    line.setLineWidth(std::max<qreal>(width, 0));
    line.setPosition(QPointF(0, y));
    // The running sum places the next line and ends as the text's height, so the last entry of
    // lineBottoms equals heightFor at that width.
    y += line.height();
  }
  layout->endLayout();
  m_laid.width = width;
  m_laid.height = y;
  m_laid.layout = std::move(layout);
  return m_laid;
}

qreal PdfTextElement::heightFor(qreal width) const { return laidOut(width).height; }

void PdfTextElement::paint(QPainter& painter, const QRectF& rect) const {
  const Laid& laid = laidOut(rect.width());
  painter.setPen(m_style.color.value_or(QColor(Qt::black)));
  // A rectangle without width is drawn unscaled as well, since a scale of zero would leave nothing
  // to see.
  if (laid.width <= rect.width() + 1e-6 || rect.width() <= 0) {
    laid.layout->draw(&painter, rect.topLeft());
    return;
  }
  // Too narrow for a text that must stay whole: drawn smaller, centred.
  const qreal scale = rect.width() / laid.width;
  painter.save();
  // Moved before scaling, so the offsets are in page units. Text 100 wide and 20 high in a lane of
  // 80 gets scale 0.8 and starts 20 * 0.2 / 2 = 2 lower; its row keeps the full height of 20.
  painter.translate(rect.left(), rect.top() + laid.height * (1 - scale) / 2);
  painter.scale(scale, scale);
  laid.layout->draw(&painter, QPointF(0, 0));
  painter.restore();
}

// The base call appends exactly one slice, so last() is this text's own.
void PdfTextElement::appendSlices(qreal width, QList<PdfSlice>& out) const {
  PdfElement::appendSlices(width, out);
  out.last().keepWithNext = m_style.keepWithNext;
}

// Bottoms are measured from the text's top and ascend, an order that the cutting in
// PdfGrid::rowSlice relies on.
QList<qreal> PdfTextElement::lineBottoms(qreal width) const {
  const Laid& laid = laidOut(width);
  QList<qreal> bottoms;
  for (int i = 0; i < laid.layout->lineCount(); ++i) {
    const QTextLine line = laid.layout->lineAt(i);
    bottoms.append(line.y() + line.height());
  }
  return bottoms;
}

void PdfTextElement::paintLines(QPainter& painter, const QRectF& rect, qreal from, qreal to) const {
  const Laid& laid = laidOut(rect.width());
  if (laid.width > rect.width() + 1e-6) {
    // A shrunk single line is never cut.
    if (from <= 1e-6 && to >= laid.height - 1e-6) paint(painter, rect);
    return;
  }
  painter.setPen(m_style.color.value_or(QColor(Qt::black)));
  for (int i = 0; i < laid.layout->lineCount(); ++i) {
    const QTextLine line = laid.layout->lineAt(i);
    // A line must lie entirely within the range, so a line at a cut appears on one page and not on
    // both.
    if (line.y() >= from - 1e-6 && line.y() + line.height() <= to + 1e-6) line.draw(&painter, rect.topLeft());
  }
}

// ---- Boxes ------------------------------------------------------------------

PdfBoxStyle PdfBoxStyle::sides(qreal width, const QColor& color) {
  PdfBoxStyle style;
  style.left = style.top = style.right = style.bottom = PdfSide{width, color};
  return style;
}

// The child may be null; the box then consists of its fill, borders and set sizes.
PdfBox::PdfBox(PdfNode child, PdfBoxStyle style) : m_child(std::move(child)), m_style(std::move(style)) {}

// Borders take room inside the box along with the padding; the margin lies outside and is handled
// apart.
QMarginsF PdfBox::inner() const {
  return m_style.padding + QMarginsF(m_style.left.width, m_style.top.width, m_style.right.width, m_style.bottom.width);
}

// The result includes the margin. With an offer of 100, side margins of 5 and a set width of 120,
// the room is 90, the box is cut to 90 and 100 is returned.
qreal PdfBox::widthFor(qreal maxWidth) const {
  const qreal outside = m_style.margin.left() + m_style.margin.right();
  const qreal room = std::max<qreal>(0, maxWidth - outside);
  qreal box = room;
  // A set width covers borders and padding and wins over shrinkToChild; with neither, the box
  // fills the room.
  if (m_style.width) {
    box = std::min(*m_style.width, room);
  } else if (m_style.shrinkToChild) {
    const qreal insides = inner().left() + inner().right();
    box = (m_child ? m_child->widthFor(std::max<qreal>(0, room - insides)) : 0) + insides;
  }
  return box + outside;
}

qreal PdfBox::heightFor(qreal width) const {
  const qreal outside = m_style.margin.top() + m_style.margin.bottom();
  // A set height covers borders and padding but not the margin, and the child is not measured.
  if (m_style.height) return *m_style.height + outside;
  const qreal innerWidth =
      std::max<qreal>(0, width - m_style.margin.left() - m_style.margin.right() - inner().left() - inner().right());
  const qreal child = m_child ? m_child->heightFor(innerWidth) : 0;
  return child + inner().top() + inner().bottom() + outside;
}

void PdfBox::paint(QPainter& painter, const QRectF& rect) const {
  const QRectF box = withoutMargins(rect, m_style.margin);
  // The rounded outline is stroked with one pen, so it gets a border only if the four sides agree.
  // Square boxes draw their sides one by one and do not need this.
  const bool uniform = m_style.left.width == m_style.top.width && m_style.top.width == m_style.right.width &&
                       m_style.right.width == m_style.bottom.width && m_style.left.color == m_style.top.color &&
                       m_style.top.color == m_style.right.color && m_style.right.color == m_style.bottom.color;
  if (m_style.radius > 0) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = uniform ? m_style.left.width : 0;
    // A pen is centred on its path, so the shape is drawn in by half the border; a border of 2
    // moves it in by 1 and stays within the box.
    const QRectF shape = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setBrush(m_style.fill ? QBrush(*m_style.fill) : Qt::NoBrush);
    painter.setPen(border > 0 ? QPen(m_style.left.color, border) : Qt::NoPen);
    painter.drawRoundedRect(shape, m_style.radius, m_style.radius);
    painter.restore();
  } else {
    if (m_style.fill) painter.fillRect(box, *m_style.fill);
    // Drawn after the fill, and left and right after top and bottom, so at the corners the upright
    // sides are on top.
    fillSide(painter, QRectF(box.left(), box.top(), box.width(), m_style.top.width), m_style.top.color);
    fillSide(painter, QRectF(box.left(), box.bottom() - m_style.bottom.width, box.width(), m_style.bottom.width),
             m_style.bottom.color);
    fillSide(painter, QRectF(box.left(), box.top(), m_style.left.width, box.height()), m_style.left.color);
    fillSide(painter, QRectF(box.right() - m_style.right.width, box.top(), m_style.right.width, box.height()),
             m_style.right.color);
  }
  if (!m_child) return;
  const QRectF content = withoutMargins(box, inner());
  // The child gets its own height, not the box's, so in a box with a taller set height it stands
  // at the top.
  m_child->paint(painter, QRectF(content.left(), content.top(), content.width(), m_child->heightFor(content.width())));
}

void PdfSpacer::appendSlices(qreal width, QList<PdfSlice>& out) const {
  Q_UNUSED(width);
  PdfSlice slice;
  slice.height = m_height;
  // An empty callback instead of none, because the page loop calls paint without testing it.
  slice.paint = [](QPainter&, const QRectF&) {};
  // Lets pdfPaginate drop the gap when it would open a later page.
  slice.spacer = true;
  out.append(std::move(slice));
}

// ---- Rows -------------------------------------------------------------------

PdfRow::PdfRow(QList<PdfRowChild> children, Main main, Cross cross)
    : m_children(std::move(children)), m_main(main), m_cross(cross) {}

// Three steps: fixed widths, then natural ones from what is left, then shares of the rest. In a
// row 100 wide, a fixed 30 and a natural 20 leave 50, which shares of 1 and 3 split into 12.5 and
// 37.5.
QList<qreal> PdfRow::widths(qreal width) const {
  QList<qreal> result(m_children.size(), 0);
  qreal used = 0;
  qreal shares = 0;
  for (int i = 0; i < m_children.size(); ++i) {
    const PdfRowChild& child = m_children[i];
    if (child.sizing == PdfRowChild::Sizing::fixed) {
      result[i] = child.value;
      used += child.value;
    } else if (child.sizing == PdfRowChild::Sizing::flex) {
      shares += child.value;
    }
  }
  // Natural children are measured in list order, so an earlier one can take the room of a later
  // one.
  for (int i = 0; i < m_children.size(); ++i) {
    if (m_children[i].sizing != PdfRowChild::Sizing::natural) continue;
    result[i] = m_children[i].node->widthFor(std::max<qreal>(0, width - used));
    used += result[i];
  }
  // When the others already fill the row or overflow it, flex children get zero rather than a
  // negative width.
  const qreal left = std::max<qreal>(0, width - used);
  for (int i = 0; i < m_children.size(); ++i) {
    if (m_children[i].sizing == PdfRowChild::Sizing::flex && shares > 0)
      result[i] = left * m_children[i].value / shares;
  }
  return result;
}

// Centring, spreading and flex children all need the full offer to work in; otherwise the row
// takes the sum of its children.
qreal PdfRow::widthFor(qreal maxWidth) const {
  if (m_main != Main::start) return maxWidth;
  qreal total = 0;
  for (const PdfRowChild& child : m_children) {
    if (child.sizing == PdfRowChild::Sizing::flex) return maxWidth;
  }
  for (qreal w : widths(maxWidth)) total += w;
  return std::min(total, maxWidth);
}

// Rectangles are relative to the row's top left corner. Heights depend on widths, so widths are
// settled first.
QList<QRectF> PdfRow::childRects(qreal width) const {
  const QList<qreal> w = widths(width);
  qreal total = 0;
  for (qreal x : w) total += x;
  qreal height = 0;
  QList<qreal> heights;
  for (int i = 0; i < m_children.size(); ++i) {
    heights.append(m_children[i].node->heightFor(w[i]));
    height = std::max(height, heights.last());
  }
  const qreal free = std::max<qreal>(0, width - total);
  qreal gap = 0;
  qreal right = width;
  // Half the free room stays on the right: children taking 60 of 100 leave 40, so they run from 80
  // down to 20.
  if (m_main == Main::center) right = width - free / 2;
  // A single child has no neighbour to be spaced from and stays at the right edge, which also
  // avoids dividing by zero.
  if (m_main == Main::spaceBetween && m_children.size() > 1) gap = free / (m_children.size() - 1);
  QList<QRectF> rects;
  for (int i = 0; i < m_children.size(); ++i) {
    // Stretching gives a child the height of the tallest one; otherwise it keeps its own and is
    // centred or stands at the top.
    const qreal h = m_cross == Cross::stretch ? height : heights[i];
    const qreal top = m_cross == Cross::center ? (height - h) / 2 : 0;
    rects.append(QRectF(right - w[i], top, w[i], h));
    right -= w[i] + gap;
  }
  return rects;
}

// Takes the same maximum as childRects; the two must agree, or the row would be painted at another
// height than was reserved for it.
qreal PdfRow::heightFor(qreal width) const {
  const QList<qreal> w = widths(width);
  qreal height = 0;
  for (int i = 0; i < m_children.size(); ++i) height = std::max(height, m_children[i].node->heightFor(w[i]));
  return height;
}

void PdfRow::paint(QPainter& painter, const QRectF& rect) const {
  const QList<QRectF> rects = childRects(rect.width());
  for (int i = 0; i < m_children.size(); ++i) m_children[i].node->paint(painter, rects[i].translated(rect.topLeft()));
}

// ---- Columns ----------------------------------------------------------------

PdfVBox::PdfVBox(QList<PdfNode> children, Cross cross) : m_children(std::move(children)), m_cross(cross) {}

qreal PdfVBox::widthFor(qreal maxWidth) const {
  if (m_cross == Cross::stretch) return maxWidth;
  qreal widest = 0;
  for (const PdfNode& child : m_children) widest = std::max(widest, child->widthFor(maxWidth));
  return widest;
}

// Settles only the horizontal place, with the start at the right; paint passes a height of zero
// and fills in the real one afterwards.
QRectF PdfVBox::place(const PdfNode& child, const QRectF& rect) const {
  const qreal w = m_cross == Cross::stretch ? rect.width() : child->widthFor(rect.width());
  const qreal x = m_cross == Cross::start    ? rect.right() - w
                  : m_cross == Cross::center ? rect.left() + (rect.width() - w) / 2
                                             : rect.left();
  return QRectF(x, rect.top(), w, rect.height());
}

// A child is measured at the width it will be drawn with, which for unstretched columns may be
// less than the column's and change how text wraps.
qreal PdfVBox::heightFor(qreal width) const {
  qreal height = 0;
  for (const PdfNode& child : m_children) {
    const qreal w = m_cross == Cross::stretch ? width : child->widthFor(width);
    height += child->heightFor(w);
  }
  return height;
}

void PdfVBox::paint(QPainter& painter, const QRectF& rect) const {
  qreal y = rect.top();
  for (const PdfNode& child : m_children) {
    const QRectF lane = place(child, QRectF(rect.left(), y, rect.width(), 0));
    const qreal h = child->heightFor(lane.width());
    child->paint(painter, QRectF(lane.left(), y, lane.width(), h));
    y += h;
  }
}

// Passes on the children's slices one by one, so a page can break between children and inside
// those that can be cut.
void PdfVBox::appendSlices(qreal width, QList<PdfSlice>& out) const {
  for (const PdfNode& child : m_children) {
    const qreal w = m_cross == Cross::stretch ? width : child->widthFor(width);
    QList<PdfSlice> inner;
    child->appendSlices(w, inner);
    const Cross cross = m_cross;
    // The same placing as in place(), held by value: the width is settled now, while the rectangle
    // is known only when the slice is painted.
    const auto lane = [w, cross](const QRectF& rect) {
      const qreal x = cross == Cross::start    ? rect.right() - w
                      : cross == Cross::center ? rect.left() + (rect.width() - w) / 2
                                               : rect.left();
      return QRectF(x, rect.top(), w, rect.height());
    };
    for (PdfSlice& slice : inner) out.append(placedIn(std::move(slice), lane));
  }
}

// ---- Grids ------------------------------------------------------------------

PdfGrid::PdfGrid(QList<PdfGridRow> rows, PdfLines lines, bool breakable)
    : m_rows(std::move(rows)), m_lines(lines), m_breakable(breakable) {}

// Rows are measured on their own, so a band may have other cells than the grid rows above it. In a
// band 100 wide with a first cell of 30, a second and last cell of flex 1 gets 70 even if it names
// a width.
QList<qreal> PdfGrid::cellWidths(int row, qreal width) const {
  const PdfGridRow& r = m_rows[row];
  QList<qreal> result(r.cells.size(), 0);
  qreal used = 0;
  qreal shares = 0;
  // Both loops below ask this one test, so a cell counted among the shares is also the one that
  // receives a share.
  const auto fixedAt = [&](int i) {
    // The last cell of a band always takes what is left.
    if (r.kind == PdfGridRow::Kind::band && i == r.cells.size() - 1) return false;
    return r.cells[i].width.has_value();
  };
  for (int i = 0; i < r.cells.size(); ++i) {
    if (fixedAt(i)) {
      result[i] = *r.cells[i].width;
      used += result[i];
    } else {
      shares += r.cells[i].flex;
    }
  }
  const qreal left = std::max<qreal>(0, width - used);
  for (int i = 0; i < r.cells.size(); ++i)
    if (!fixedAt(i) && shares > 0) result[i] = left * r.cells[i].flex / shares;
  return result;
}

// Normally the cell less its padding. In a cell of 60 with side padding of 10 and lines of 1, the
// inner width is 40 and the limit about 55.3: a number needing 50 gets 50, one needing 70 gets
// 55.3 and is shrunk when painted.
qreal PdfGrid::contentWidth(const PdfGridCell& cell, qreal cellWidth, qreal lineWidth) {
  const qreal inner = std::max<qreal>(0, cellWidth - cell.padding.left() - cell.padding.right());
  if (!cell.content) return inner;
  const qreal least = cell.content->minimumWidth();
  if (least <= inner) return inner;
  // A number wider than the lane takes the padding, up to a hair inside the
  // cell's lines; past that it is drawn smaller.
  const qreal room = cellWidth - 2 * (lineWidth + pdfPx(2));
  // The outer max keeps a cell with very small padding from ending up narrower than its inner
  // width.
  return std::max(inner, std::min(least, room));
}

// Heights without padding; a cell without content counts as 0. Cuts within a row are measured on
// this same scale.
QList<qreal> PdfGrid::contentHeights(int row, qreal width) const {
  const QList<qreal> widths = cellWidths(row, width);
  QList<qreal> heights;
  for (int i = 0; i < widths.size(); ++i) {
    const PdfGridCell& cell = m_rows[row].cells[i];
    heights.append(cell.content ? cell.content->heightFor(contentWidth(cell, widths[i], m_lines.line.width)) : 0);
  }
  return heights;
}

// Heights are kept for one width at a time, with -1 for a row not measured yet; another width
// discards them all. This relies on rows not changing once measured.
qreal PdfGrid::rowHeight(int row, qreal width) const {
  if (std::abs(m_cachedWidth - width) > 1e-6) {
    m_cachedWidth = width;
    m_cachedHeights = QList<qreal>(m_rows.size(), -1);
  }
  qreal& cached = m_cachedHeights[row];
  if (cached >= 0) return cached;
  const QList<qreal> heights = contentHeights(row, width);
  qreal height = 0;
  for (int i = 0; i < heights.size(); ++i) {
    const PdfGridCell& cell = m_rows[row].cells[i];
    height = std::max(height, heights[i] + cell.padding.top() + cell.padding.bottom());
  }
  cached = height;
  return height;
}

// Padding is counted again for every part, so the parts of a cut row are together taller than the
// uncut row.
qreal PdfGrid::partHeight(int row, qreal width, const Part& part) const {
  Q_UNUSED(width);
  qreal height = 0;
  for (int i = 0; i < part.from.size(); ++i) {
    const PdfGridCell& cell = m_rows[row].cells[i];
    const qreal shown = std::max<qreal>(0, part.to[i] - part.from[i]);
    height = std::max(height, shown + cell.padding.top() + cell.padding.bottom());
  }
  return height;
}

qreal PdfGrid::heightFor(qreal width) const {
  qreal height = 0;
  for (int i = 0; i < m_rows.size(); ++i) height += rowHeight(i, width);
  return height;
}

// Draws fills first, then contents, then lines, so that fills cannot cover the lines. A null part
// means the whole row; otherwise it tells for each cell which range of its content to show.
void PdfGrid::paintRow(QPainter& painter, int row, const QRectF& rowRect, bool firstSlice, bool lastSlice,
                       const QRectF& clipRect, const Part* part) const {
  const PdfGridRow& r = m_rows[row];
  // Rows between the ends have no corners to round and are drawn without the cost of a clip.
  const bool rounded = m_lines.radius > 0 && (firstSlice || lastSlice);
  if (rounded) {
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(clipRect, m_lines.radius, m_lines.radius);
    painter.setClipPath(clip, Qt::IntersectClip);
  }
  const QList<qreal> widths = cellWidths(row, rowRect.width());
  if (r.fill) painter.fillRect(rowRect, *r.fill);
  const qreal lw = m_lines.line.width;
  const QColor lc = m_lines.line.color;
  qreal right = rowRect.right();
  QList<QRectF> cells;
  bool startsRow = true;
  bool endsRow = true;
  for (int i = 0; i < r.cells.size(); ++i) {
    const QRectF cellRect(right - widths[i], rowRect.top(), widths[i], rowRect.height());
    cells.append(cellRect);
    right -= widths[i];
    const PdfGridCell& cell = r.cells[i];
    if (cell.fill) painter.fillRect(cellRect, *cell.fill);
    if (!cell.content) continue;
    const QRectF inner = cellRect.marginsRemoved(cell.padding);
    const qreal w = contentWidth(cell, widths[i], lw);
    // Content that was widened into the padding is centred in the cell, so it grows equally to
    // both sides.
    const qreal left = w > inner.width() + 1e-6 ? cellRect.center().x() - w / 2 : inner.left();
    const qreal h = cell.content->heightFor(w);
    const qreal from = part ? part->from[i] : 0;
    const qreal to = part ? part->to[i] : h;
    // One cell that starts or ends elsewhere is enough to make this a middle piece, which decides
    // below whether the top and closing lines are drawn.
    startsRow = startsRow && from <= 1e-6;
    endsRow = endsRow && to >= h - 1e-6;
    if (from <= 1e-6 && to >= h - 1e-6) {
      // Whole in this slice: centred in it.
      cell.content->paint(painter, QRectF(left, inner.top() + (inner.height() - h) / 2, w, h));
    } else if (to > from) {
      // Cut between pages: its lines from `from` on stand at the top.
      cell.content->paintLines(painter, QRectF(left, inner.top() - from, w, h), from, to);
    }
  }
  if (r.kind == PdfGridRow::Kind::grid) {
    if (row == 0 && m_lines.topLine && startsRow)
      fillSide(painter, QRectF(rowRect.left(), rowRect.top(), rowRect.width(), lw), lc);
    fillSide(painter, QRectF(rowRect.left(), rowRect.top(), lw, rowRect.height()), lc);
    fillSide(painter, QRectF(rowRect.right() - lw, rowRect.top(), lw, rowRect.height()), lc);
    // Lines between cells straddle their border by half a width, while the outer ones lie fully
    // inside the row.
    for (int i = 0; i + 1 < cells.size(); ++i)
      fillSide(painter, QRectF(cells[i].left() - lw / 2, rowRect.top(), lw, rowRect.height()), lc);
    const bool last = row + 1 == m_rows.size();
    // A band draws its own top line, so the grid row before it leaves out its bottom line and the
    // two do not double.
    const bool bandFollows = !last && m_rows[row + 1].kind == PdfGridRow::Kind::band;
    // A row's own underline replaces the usual bottom line, whatever follows.
    if (r.lineUnder) {
      fillSide(painter,
               QRectF(rowRect.left(), rowRect.bottom() - r.lineUnder->width, rowRect.width(), r.lineUnder->width),
               r.lineUnder->color);
    } else if (!endsRow || (!bandFollows && (!last || m_lines.bottomLine))) {
      // A row cut at the page's foot closes the table's box there.
      fillSide(painter, QRectF(rowRect.left(), rowRect.bottom() - lw, rowRect.width(), lw), lc);
    }
  } else {
    // A cell draws its right edge but leaves the left one to its neighbour, so the border between
    // two is a single line; the last cell adds the left edge.
    for (int i = 0; i < cells.size(); ++i) {
      const QRectF& c = cells[i];
      fillSide(painter, QRectF(c.left(), c.top(), c.width(), lw), lc);
      fillSide(painter, QRectF(c.right() - lw, c.top(), lw, c.height()), lc);
      if (i + 1 == cells.size()) {
        fillSide(painter, QRectF(c.left(), c.top(), lw, c.height()), lc);
        fillSide(painter, QRectF(c.left(), c.bottom() - lw, c.width(), lw), lc);
      }
    }
  }
  if (rounded) painter.restore();
}

// The clip is the whole grid's rectangle, so the rounded corners belong to the grid and not to its
// first and last rows.
void PdfGrid::paint(QPainter& painter, const QRectF& rect) const {
  qreal y = rect.top();
  for (int i = 0; i < m_rows.size(); ++i) {
    const qreal h = rowHeight(i, rect.width());
    paintRow(painter, i, QRectF(rect.left(), y, rect.width(), h), i == 0, i + 1 == m_rows.size(), rect);
    y += h;
  }
}

// Describes one piece of a row. The part is copied into the callback because painting happens
// after all pages are planned.
PdfSlice PdfGrid::partSlice(int row, qreal width, const Part& part) const {
  const QList<qreal> heights = contentHeights(row, width);
  bool startsRow = true;
  bool endsRow = true;
  for (int i = 0; i < heights.size(); ++i) {
    startsRow = startsRow && part.from[i] <= 1e-6;
    endsRow = endsRow && part.to[i] >= heights[i] - 1e-6;
  }
  const bool first = row == 0 && startsRow;
  const bool last = row + 1 == m_rows.size() && endsRow;
  const qreal r = m_lines.radius;
  PdfSlice slice;
  slice.height = partHeight(row, width, part);
  // The tie to the next row counts only for the piece that ends this row, as only that one touches
  // the next.
  slice.keepWithNext = m_rows[row].keepWithNext && endsRow;
  const bool whole = startsRow && endsRow;
  // Towards an end that is not the grid's own, the clip reaches 2r beyond the row, so its rounded
  // corners fall outside and the edge stays straight.
  slice.paint = [this, row, first, last, r, part, whole](QPainter& painter, const QRectF& rect) {
    // Only the grid's own ends are rounded, wherever the page breaks.
    const QRectF clip = rect.adjusted(0, first ? 0 : -2 * r, 0, last ? 0 : 2 * r);
    paintRow(painter, row, rect, first, last, clip, whole ? nullptr : &part);
  };
  // The line above a row is normally drawn by the row before it, which stays behind on the former
  // page, so this one draws it when opening a page. Bands have their own top line.
  if (row > 0 && m_rows[row].kind == PdfGridRow::Kind::grid) {
    const PdfSide line = m_lines.line;
    slice.opensPage = [line](QPainter& painter, const QRectF& rect) {
      fillSide(painter, QRectF(rect.left(), rect.top(), rect.width(), line.width), line.color);
    };
  }
  return slice;
}

// The slice from the given cuts to the row's end. It can split itself, and the rest comes from
// this same method, so a row can run over many pages.
PdfSlice PdfGrid::rowSlice(int row, qreal width, const QList<qreal>& from) const {
  const QList<qreal> heights = contentHeights(row, width);
  const QList<qreal> widths = cellWidths(row, width);
  PdfSlice slice = partSlice(row, width, Part{from, heights});
  // Where each cell's content may be cut: the bottoms of its lines.
  QList<QList<qreal>> bottoms;
  qreal least = 0;
  for (int i = 0; i < heights.size(); ++i) {
    const PdfGridCell& cell = m_rows[row].cells[i];
    QList<qreal> cuts;
    if (cell.content) cuts = cell.content->lineBottoms(contentWidth(cell, widths[i], m_lines.line.width));
    // The full height must be among the cuts, or the row could never count as finished.
    if (cuts.isEmpty() || cuts.last() < heights[i] - 1e-6) cuts.append(heights[i]);
    // Stays at the cell's start if nothing is left to show, so a finished cell adds just its
    // padding to the least height.
    qreal firstCut = from[i];
    for (qreal cut : cuts) {
      if (cut > from[i] + 1e-6) {
        firstCut = cut;
        break;
      }
    }
    // The least height lets every unfinished cell show at least its next line.
    least = std::max(least, firstCut - from[i] + cell.padding.top() + cell.padding.bottom());
    bottoms.append(cuts);
  }
  slice.leastHeight = least;
  slice.split = [this, row, width, from, heights, bottoms](qreal room) -> QList<PdfSlice> {
    Part first{from, from};
    bool advanced = false;
    bool finished = true;
    for (int i = 0; i < heights.size(); ++i) {
      const PdfGridCell& cell = m_rows[row].cells[i];
      const qreal lane = room - cell.padding.top() - cell.padding.bottom();
      // Cuts ascend, so the last one that fits wins; if none fits, the cell shows nothing in this
      // part.
      for (qreal cut : bottoms[i]) {
        if (cut > from[i] + 1e-6 && cut - from[i] <= lane + 1e-6) first.to[i] = cut;
      }
      advanced = advanced || first.to[i] > from[i] + 1e-6;
      finished = finished && first.to[i] >= heights[i] - 1e-6;
    }
    // Without progress a cut would repeat forever, and if everything fits there is nothing to cut;
    // an empty list tells pdfPaginate to place the slice otherwise.
    if (!advanced || finished) return {};
    return {partSlice(row, width, first), rowSlice(row, width, first.to)};
  };
  return slice;
}

// A grid that may not break, or has no rows, becomes one slice; otherwise rows become slices of
// their own and pages can break between them.
void PdfGrid::appendSlices(qreal width, QList<PdfSlice>& out) const {
  if (!m_breakable || m_rows.isEmpty()) {
    PdfElement::appendSlices(width, out);
    return;
  }
  for (int i = 0; i < m_rows.size(); ++i) out.append(rowSlice(i, width, QList<qreal>(m_rows[i].cells.size(), 0)));
}

// ---- The page flow ----------------------------------------------------------

namespace {

// The height a slice needs on the page together with what it is kept with:
// the slices after it that are kept with their next (and gaps between
// them), then the first part of the slice they are kept with.
qreal keptHeight(const QList<PdfSlice>& slices, qsizetype at, qreal pageHeight) {
  qreal height = slices[at].height;
  for (qsizetype i = at + 1; i < slices.size(); ++i) {
    const PdfSlice& next = slices[i];
    // A gap does not end the chain, so a title stays with its table across the space between them.
    if (next.spacer || next.keepWithNext) {
      height += next.height;
      continue;
    }
    // A slice taller than a page will be cut anyway, so only its first lines must fit beside the
    // title.
    height += next.split && next.height > pageHeight ? next.leastHeight : next.height;
    break;
  }
  return height;
}

}  // namespace

// Places slices in order from top to bottom. The result keeps that order and includes dropped
// gaps, and the slack keeps rounding errors from pushing an exact fit to the next page.
QList<PdfPlacement> pdfPaginate(const QList<PdfSlice>& slices, qreal pageHeight) {
  constexpr qreal kSlack = 1e-6;
  QList<PdfPlacement> placements;
  int page = 0;
  qreal y = 0;
  const auto nextPage = [&] {
    ++page;
    y = 0;
  };
  for (qsizetype i = 0; i < slices.size(); ++i) {
    // A copy, because the loop below replaces it with the rest after a cut.
    PdfSlice slice = slices[i];
    if (slice.keepWithNext && y > 0) {
      const qreal kept = keptHeight(slices, i, pageHeight);
      // Turning the page helps only if the group fits on one. On a page of 100 with 80 used, a
      // title of 10 before a slice of 15 needs 25; 105 is too much, so the title moves along.
      if (y + kept > pageHeight + kSlack && kept <= pageHeight + kSlack) nextPage();
    }
    // Another round follows only a new page or a cut that made the slice shorter, so the loop
    // ends.
    for (;;) {
      // On the first page a leading gap is kept, since there it is part of the layout.
      if (slice.spacer && y == 0 && page > 0) {
        placements.append({-1, 0, slice.height, slice});  // a gap at the top of a page is dropped
        break;
      }
      if (y + slice.height <= pageHeight + kSlack) {
        placements.append({page, y, slice.height, slice});
        y += slice.height;
        break;
      }
      // A slice that fits on an empty page is moved whole; cutting is reserved for those that
      // would not fit on any.
      const bool tallerThanPage = slice.height > pageHeight + kSlack;
      if (tallerThanPage && slice.split) {
        // Its lines go on over the next pages, starting in the room left here.
        const QList<PdfSlice> parts = slice.split(pageHeight - y);
        if (parts.size() == 2) {
          placements.append({page, y, parts[0].height, parts[0]});
          nextPage();
          slice = parts[1];
          continue;
        }
      }
      // Also reached when the split gave nothing because too little room was left; it is then
      // tried again with a full page.
      if (y > 0) {
        nextPage();
        continue;
      }
      // Taller than a page and not to be cut: drawn from the top of one.
      placements.append({page, y, slice.height, slice});
      // This leaves y beyond the page's end, so the next slice starts on a new page.
      y += slice.height;
      break;
    }
  }
  return placements;
}

// Plans all pages first and draws afterwards in one pass. The body must not be null, and errors
// leave as exceptions without a partial result.
QByteArray pdfRenderPages(const PdfNode& body, const QString& title) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block destroys the writer before the buffer's bytes are returned.
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("كورفان"));
    if (!title.isEmpty()) writer.setTitle(title);
    // The writer gets the whole page; the margins are ours, exactly 1 cm.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Declared after the writer and so destroyed before it, which keeps the thread from pointing
    // at a dead device. It must be in place before appendSlices, where the measuring starts.
    const DocumentScope scope(&writer);
    QList<PdfSlice> slices;
    body->appendSlices(kPdfContentWidth, slices);
    const QList<PdfPlacement> placements = pdfPaginate(slices, kPdfContentHeight);
    QPainter painter;
    if (!painter.begin(&writer)) throw std::runtime_error("the PDF writer cannot be opened");
    // Slices are placed relative to the content area, so this shift moves them inside the margins.
    painter.translate(kPdfMargin, kPdfMargin);
    int page = 0;
    for (const PdfPlacement& at : placements) {
      // Page -1 marks a dropped gap, which has nothing to draw.
      if (at.page < 0) continue;
      // begin() has already opened the first page, so newPage is needed only when the page number
      // rises.
      while (page < at.page) {
        writer.newPage();
        ++page;
      }
      const QRectF rect(0, at.top, kPdfContentWidth, at.height);
      at.slice.paint(painter, rect);
      // Drawn after the slice, so the row's fill does not cover the line.
      if (at.page > 0 && at.top == 0 && at.slice.opensPage) at.slice.opensPage(painter, rect);
    }
    painter.end();
  }
  return buffer.data();
}

}  // namespace korvane
