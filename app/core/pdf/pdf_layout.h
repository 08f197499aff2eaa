#pragma once

// A small page-layout kit for the PDF reports: measured elements (text,
// boxes, rows, columns, grids) that know their width and height for a given
// width and paint themselves with QPainter on the PDF writer, and a page
// flow that cuts the body into slices and places them on A4 pages. A slice
// taller than a page (a table row with a long note) is cut between its text
// lines and goes on over the next pages. All sizes here are points (design
// px already scaled).
//
// Elements are built and used on one thread (the one building the
// document); they keep measuring caches and are never shared.

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

#include "core/pdf/pdf_fonts.h"

class QPaintDevice;

namespace korvane {

// The device texts are measured against: the document being written, or a
// 72 dpi stand-in when no document is open on this thread.
QPaintDevice* pdfMeasureDevice();

// One horizontal strip of the page flow, as wide as the flow.
struct PdfSlice {
  qreal height = 0;
  std::function<void(QPainter&, const QRectF&)> paint;
  // Empty space between pieces: dropped when it falls on a page break.
  bool spacer = false;
  // Drawn over the slice when it opens a page after the first (a table
  // row closes its box at the top again).
  std::function<void(QPainter&, const QRectF&)> opensPage = {};
  // Never left alone at the bottom of a page: it goes to the page of the
  // slice after it (a table's header row, a section title).
  bool keepWithNext = false;
  // For a slice that may be cut when it is taller than a page: the part that
  // fits in `room` and the rest, or nothing when no line fits there.
  std::function<QList<PdfSlice>(qreal room)> split = {};
  // The height of the smallest first part such a cut can give.
  qreal leastHeight = 0;
};

class PdfElement {
 public:
  virtual ~PdfElement() = default;
  // The width it takes when offered at most maxWidth (filling elements take all).
  virtual qreal widthFor(qreal maxWidth) const = 0;
  virtual qreal heightFor(qreal width) const = 0;
  // rect is widthFor × heightFor of that width.
  virtual void paint(QPainter& painter, const QRectF& rect) const = 0;
  // The pieces it may be cut into between pages, top to bottom, each as wide
  // as `width`. By default it does not break.
  virtual void appendSlices(qreal width, QList<PdfSlice>& out) const;

  // The least width it is drawn whole in (a number that must never wrap);
  // a table cell lends it its padding when its lane is narrower.
  virtual qreal minimumWidth() const { return 0; }
  // Where it may be cut when drawn `width` wide: the bottoms of its lines,
  // top to bottom, the last one its height. Empty: it is drawn whole.
  virtual QList<qreal> lineBottoms(qreal width) const;
  // Draws only its lines lying between `from` and `to` (offsets from its
  // top); rect is where the whole element would stand.
  virtual void paintLines(QPainter& painter, const QRectF& rect, qreal from, qreal to) const;
};

using PdfNode = std::shared_ptr<const PdfElement>;

// ---- Text -------------------------------------------------------------------

struct PdfTextStyle {
  QFont font{};
  std::optional<QColor> color{};
  Qt::Alignment align = Qt::AlignRight;  // left, right or centre of its box
  bool ltr = false;                      // numbers, amounts, dates, Latin
  bool expand = true;                    // fills the offered width
  // False: always one line (a number, a date), shrunk as a whole when it is
  // given less than its natural width.
  bool wrap = true;
  bool keepWithNext = false;  // a title that stays with what follows it
};

// Text laid out by Qt (which joins Arabic letters and orders mixed text),
// wrapped at word boundaries when narrower than it.
class PdfTextElement : public PdfElement {
 public:
  PdfTextElement(QString text, PdfTextStyle style);
  qreal widthFor(qreal maxWidth) const override;
  qreal heightFor(qreal width) const override;
  void paint(QPainter& painter, const QRectF& rect) const override;
  void appendSlices(qreal width, QList<PdfSlice>& out) const override;
  qreal minimumWidth() const override;
  QList<qreal> lineBottoms(qreal width) const override;
  void paintLines(QPainter& painter, const QRectF& rect, qreal from, qreal to) const override;

  const QString& text() const { return m_text; }
  const PdfTextStyle& style() const { return m_style; }
  qreal naturalWidth() const;

 private:
  struct Laid {
    qreal width = -1;
    qreal height = 0;
    std::unique_ptr<QTextLayout> layout;
  };
  const Laid& laidOut(qreal width) const;

  QString m_text;
  PdfTextStyle m_style;
  mutable std::optional<qreal> m_natural;
  mutable Laid m_laid;
};

// ---- Boxes ------------------------------------------------------------------

struct PdfSide {
  qreal width = 0;
  QColor color{};
};

struct PdfBoxStyle {
  QMarginsF margin{};
  QMarginsF padding{};
  std::optional<QColor> fill{};
  PdfSide left{}, top{}, right{}, bottom{};  // border widths are inside the box
  qreal radius = 0;
  std::optional<qreal> width;   // fixed outer width (margins excluded)
  std::optional<qreal> height;  // fixed outer height (margins excluded)
  bool shrinkToChild = true;    // false: fills the offered width

  static PdfBoxStyle sides(qreal width, const QColor& color);
};

class PdfBox : public PdfElement {
 public:
  PdfBox(PdfNode child, PdfBoxStyle style);
  qreal widthFor(qreal maxWidth) const override;
  qreal heightFor(qreal width) const override;
  void paint(QPainter& painter, const QRectF& rect) const override;

 private:
  QMarginsF inner() const;  // padding plus borders
  PdfNode m_child;
  PdfBoxStyle m_style;
};

// Empty space of a fixed size (a width of -1 fills the offered width).
class PdfSpacer : public PdfElement {
 public:
  PdfSpacer(qreal width, qreal height) : m_width(width), m_height(height) {}
  qreal widthFor(qreal maxWidth) const override { return m_width < 0 ? maxWidth : qMin(m_width, maxWidth); }
  qreal heightFor(qreal) const override { return m_height; }
  void paint(QPainter&, const QRectF&) const override {}
  void appendSlices(qreal width, QList<PdfSlice>& out) const override;

 private:
  qreal m_width;
  qreal m_height;
};

// A drawing of a fixed size (a width of -1 fills the offered width).
class PdfDrawing : public PdfElement {
 public:
  using Paint = std::function<void(QPainter&, const QRectF&)>;
  PdfDrawing(qreal width, qreal height, Paint paint) : m_width(width), m_height(height), m_paint(std::move(paint)) {}
  qreal widthFor(qreal maxWidth) const override { return m_width < 0 ? maxWidth : qMin(m_width, maxWidth); }
  qreal heightFor(qreal) const override { return m_height; }
  void paint(QPainter& painter, const QRectF& rect) const override { m_paint(painter, rect); }

 private:
  qreal m_width;
  qreal m_height;
  Paint m_paint;
};

// ---- Rows and columns -------------------------------------------------------

struct PdfRowChild {
  enum class Sizing { natural, fixed, flex };
  PdfNode node{};
  Sizing sizing = Sizing::natural;
  qreal value = 0;  // the fixed width, or the flex share

  static PdfRowChild natural(PdfNode node) { return {std::move(node), Sizing::natural, 0}; }
  static PdfRowChild fixed(PdfNode node, qreal width) { return {std::move(node), Sizing::fixed, width}; }
  static PdfRowChild flex(PdfNode node, qreal share = 1) { return {std::move(node), Sizing::flex, share}; }
};

// Children side by side from the right (the first child is the rightmost).
class PdfRow : public PdfElement {
 public:
  enum class Main { start, spaceBetween, center };
  enum class Cross { center, top, stretch };
  PdfRow(QList<PdfRowChild> children, Main main = Main::start, Cross cross = Cross::center);
  qreal widthFor(qreal maxWidth) const override;
  qreal heightFor(qreal width) const override;
  void paint(QPainter& painter, const QRectF& rect) const override;

  // Each child's rectangle inside a row of `width` placed at the origin.
  QList<QRectF> childRects(qreal width) const;

 private:
  QList<qreal> widths(qreal width) const;
  QList<PdfRowChild> m_children;
  Main m_main;
  Cross m_cross;
};

// Children one under the other; each at its own width, aligned to the start
// (the right), centred, or stretched. It breaks between its children and
// inside children that break.

class PdfVBox : public PdfElement {
 public:
  enum class Cross { start, center, stretch };
  explicit PdfVBox(QList<PdfNode> children, Cross cross = Cross::start);
  qreal widthFor(qreal maxWidth) const override;
  qreal heightFor(qreal width) const override;
  void paint(QPainter& painter, const QRectF& rect) const override;
  void appendSlices(qreal width, QList<PdfSlice>& out) const override;

 private:
  QRectF place(const PdfNode& child, const QRectF& rect) const;
  QList<PdfNode> m_children;
  Cross m_cross;
};

// ---- Grids (tables) ---------------------------------------------------------

struct PdfGridCell {
  PdfNode content{};  // gets the cell's inner width, centred vertically
  std::optional<QColor> fill{};
  QMarginsF padding{};
  std::optional<qreal> width{};  // fixed width; otherwise a share of what is left
  qreal flex = 1;
};

struct PdfGridRow {
  // A grid row draws the table's lines (outer sides, inner verticals and a
  // line under it); a band row gives each cell a top and right line and its
  // last (leftmost) cell a left and bottom line.
  enum class Kind { grid, band };
  Kind kind = Kind::grid;
  QList<PdfGridCell> cells{};  // from the right: the first cell is the rightmost
  std::optional<QColor> fill{};
  std::optional<PdfSide> lineUnder{};  // replaces the table line under a grid row
  bool keepWithNext = false;           // a header row goes with the first body row
};

struct PdfLines {
  PdfSide line{};          // the table line
  bool topLine = true;     // above the first row
  bool bottomLine = true;  // under the last grid row when no band follows
  qreal radius = 0;        // rounded clip of the whole grid
};

// Rows of cells under one rounded clip; a page break may fall between rows.
class PdfGrid : public PdfElement {
 public:
  PdfGrid(QList<PdfGridRow> rows, PdfLines lines, bool breakable);
  qreal widthFor(qreal maxWidth) const override { return maxWidth; }
  qreal heightFor(qreal width) const override;
  void paint(QPainter& painter, const QRectF& rect) const override;
  void appendSlices(qreal width, QList<PdfSlice>& out) const override;

  // Cell widths of a row in a grid of `width`, in the row's own cell order.
  QList<qreal> cellWidths(int row, qreal width) const;
  qreal rowHeight(int row, qreal width) const;
  // The width a cell's content is laid out at: the cell less its padding,
  // or more of the padding for content that must not break.
  static qreal contentWidth(const PdfGridCell& cell, qreal cellWidth, qreal lineWidth);

 private:
  // Of a row cut between pages, what one slice shows: per cell, the offsets
  // from the top of its content between which its lines are drawn.
  struct Part {
    QList<qreal> from;
    QList<qreal> to;
  };
  QList<qreal> contentHeights(int row, qreal width) const;
  qreal partHeight(int row, qreal width, const Part& part) const;
  // The slice of the row from `from` on to its end, cut further when needed.
  PdfSlice rowSlice(int row, qreal width, const QList<qreal>& from) const;
  PdfSlice partSlice(int row, qreal width, const Part& part) const;
  void paintRow(QPainter& painter, int row, const QRectF& rowRect, bool firstSlice, bool lastSlice,
                const QRectF& clipRect, const Part* part = nullptr) const;
  QList<PdfGridRow> m_rows;
  PdfLines m_lines;
  bool m_breakable;
  mutable qreal m_cachedWidth = -1;
  mutable QList<qreal> m_cachedHeights;
};

// ---- The page flow ----------------------------------------------------------

// Writes the body onto as many A4 pages as it needs, between 1 cm margins,
// at exactly 800 design px wide; returns the PDF's bytes.
QByteArray pdfRenderPages(const PdfNode& body, const QString& title = QString());

// Where each slice of the body goes (page -1: a gap dropped at a page
// break). A slice cut between pages gives one placement per part, each with
// the part to draw.
struct PdfPlacement {
  int page = 0;
  qreal top = 0;
  qreal height = 0;
  PdfSlice slice{};
};
QList<PdfPlacement> pdfPaginate(const QList<PdfSlice>& slices, qreal pageHeight);

inline constexpr qreal kPdfContentWidth = kPdfPageWidth - 2 * kPdfMargin;
inline constexpr qreal kPdfContentHeight = kPdfPageHeight - 2 * kPdfMargin;

}  // namespace korvane
