#include "core/widgets/app_table.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_skeleton.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/table_button.h"
#include "core/widgets/thin_scroll_bars.h"
#include "core/widgets/window_breakpoint.h"

namespace korvane {

namespace {

constexpr int kCellPadX = 12;
constexpr qreal kHeaderRule = 2.5;
constexpr qreal kFooterRule = 1.5;
// Padding around a row's actions in the strip beside the scrolling columns.
constexpr int kActionsPadX = 6;

QColor role(QRgb argb) { return AppColors::color(argb); }

// The size a widget asks for, within its own minimum and maximum: a plain
// widget given a fixed size has no size hint of its own.
QSize wantedSize(const QWidget* w) { return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize()); }

// A widget counts as no marker when it is absent or takes no width.
bool isMarker(const QWidget* w) { return w && wantedSize(w).width() > 0; }

// Hidden by its own code (a pending badge with nothing pending), not merely
// not shown yet: it keeps no room until it shows itself.
bool hiddenByItself(const QWidget* w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }

// Places `content` in `area`: vertically centred, horizontally centred or at
// the start side, as wide as it asks (or the whole width when it expands).
void placeContent(QWidget* content, const QRect& area, bool centred, bool rtl) {
  if (!content || area.width() <= 0) return;
  const QSize hint = wantedSize(content);
  // A centred column centres its content at the width it asks for.
  const bool expands = !centred && (content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
  const int w = expands ? area.width() : std::min(area.width(), std::max(hint.width(), 0));
  int h = content->hasHeightForWidth() ? content->heightForWidth(w) : hint.height();
  h = std::clamp(h, 0, area.height());
  int x;
  if (centred) {
    x = area.left() + (area.width() - w) / 2;
  } else {
    x = rtl ? area.right() + 1 - w : area.left();
  }
  content->setGeometry(x, area.top() + (area.height() - h) / 2, w, h);
}

}  // namespace

// ---------------------------------------------------------------------------
// Wide layout

namespace {

class WideHost;

// Rows just outside the view keep their widgets too, so a small scroll
// builds nothing.
constexpr int kRowMargin = 2;

// One cell of a body row: the padding and the content (after the first
// cell's marker) placed in it. The first cell paints its part of the row's
// wash and of the line under the row (but the last row's); the other cells
// sit on their row's button, which paints under them.
class RowCell : public QWidget {
 public:
  RowCell(WideHost* host, int column, bool centred, QWidget* parent)
      : QWidget(parent), m_host(host), m_column(column), m_centred(centred) {
    setFont(appFont(14));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, role(AppColors::ink));
    setPalette(pal);
  }

  void assign(int row, bool lastRow) {
    m_row = row;
    m_lastRow = lastRow;
    setObjectName(QStringLiteral("tableCell_%1_%2").arg(row).arg(m_column));
  }

  // Takes the row's new content, deleting the previous row's. A plain text
  // cell in place of another keeps the label on screen with the new text:
  // scrolling then neither shows nor deletes a widget for it.
  void setContent(QWidget* marker, QWidget* content) {
    delete std::exchange(m_marker, nullptr);
    if (ElidedLabel::isPlain(m_content) && ElidedLabel::isPlain(content)) {
      static_cast<ElidedLabel*>(m_content)->adopt(*static_cast<ElidedLabel*>(content));
      delete content;
    } else {
      delete std::exchange(m_content, content);
      if (m_content) {
        m_content->setParent(this);
        m_content->show();
      }
    }
    m_marker = marker;
    if (m_marker) {
      const bool hidden = hiddenByItself(m_marker);
      m_marker->setParent(this);
      if (!hidden) m_marker->show();
      // A marker that shows or hides itself later gives or takes its room.
      m_marker->installEventFilter(this);
    }
    layoutContent();
  }
  void clearContent() {
    delete std::exchange(m_marker, nullptr);
    delete std::exchange(m_content, nullptr);
  }
  QWidget* content() const { return m_content; }

 protected:
  void resizeEvent(QResizeEvent*) override { layoutContent(); }
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_marker && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
      layoutContent();
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  void layoutContent() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRect area = rect().adjusted(kCellPadX, 0, -kCellPadX, 0);
    if (m_marker && !m_marker->isHidden()) {
      const QSize m = wantedSize(m_marker);
      const int mw = std::min(m.width(), area.width());
      const int mh = std::min(m.height(), area.height());
      m_marker->setGeometry(rtl ? area.right() + 1 - mw : area.left(), area.top() + (area.height() - mh) / 2, mw, mh);
      const int used = mw + 6;
      area = rtl ? area.adjusted(0, 0, -used, 0) : area.adjusted(used, 0, 0, 0);
    }
    placeContent(m_content, area, m_centred, rtl);
  }

  WideHost* m_host;
  int m_column;
  bool m_centred;
  int m_row = -1;
  bool m_lastRow = false;
  QWidget* m_marker = nullptr;
  QWidget* m_content = nullptr;
};

// The part of a body row beside its pinned first cell: the cells of the
// scrolling columns, as one button that activates the row. Up and Down move
// to the next row.
class RowButton : public TableButton {
 public:
  RowButton(WideHost* host, QWidget* parent) : TableButton(parent), m_host(host) {}

  void assign(int row, bool lastRow) {
    m_row = row;
    m_lastRow = lastRow;
    setObjectName(QStringLiteral("tableRow_%1").arg(row));
  }
  int row() const { return m_row; }

  std::vector<RowCell*> cells;  // columns 1, 2, ...

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  WideHost* m_host;
  int m_row = -1;
  bool m_lastRow = false;
};

// A header cell: label (12.5 bold ink, cut with an ellipsis) and, when the
// table sorts, its indicator. A button when the table sorts.
class HeaderCell : public TableButton {
 public:
  HeaderCell(const AppTableColumn& column, int index, bool sortable, bool sorted, bool ascending, QWidget* parent)
      : TableButton(parent),
        m_label(column.label),
        m_centred(column.centered),
        m_sortable(sortable),
        m_sorted(sorted),
        m_ascending(ascending) {
    setObjectName(QStringLiteral("tableHeader_%1").arg(index));
    setFont(appFont(12.5, AppFontWeight::bold));
    setAccessibleName(column.label);
    setFocusPolicy(m_sortable ? Qt::TabFocus : Qt::NoFocus);
    if (m_sortable) setCursor(Qt::PointingHandCursor);
  }

  QString glyph() const {
    if (!m_sortable) return {};
    if (m_sorted) return m_ascending ? KitIcons::arrowUp : KitIcons::arrowDown;
    return KitIcons::unfoldMore;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (showsFocus()) p.fillRect(rect(), AppColors::withOpacity(AppColors::line, 0.8));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF area = QRectF(rect()).adjusted(kCellPadX, 0, -kCellPadX, 0);
    const qreal iconPx = m_sorted ? 14 : 11;
    const qreal iconSpace = m_sortable ? 4 + iconPx : 0;
    const QFontMetricsF fm(font());
    const QString text = fm.elidedText(m_label, Qt::ElideRight, std::max<qreal>(0, area.width() - iconSpace));
    const qreal textW = fm.horizontalAdvance(text);
    const qreal total = textW + iconSpace;
    // Start of the run on the start side; centred columns centre the run.
    qreal start = m_centred ? (area.width() - total) / 2 : 0;
    auto physical = [&](qreal from, qreal w) { return rtl ? area.right() - from - w : area.left() + from; };
    p.setPen(role(AppColors::ink));
    p.setFont(font());
    p.drawText(QRectF(physical(start, textW), 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    if (m_sortable) {
      QColor c = role(AppColors::ink);
      if (!m_sorted) c.setAlphaF(0.5f);
      p.setPen(c);
      p.setFont(iconFont(iconPx));
      p.drawText(QRectF(physical(start + textW + 4, iconPx), (height() - iconPx) / 2, iconPx, iconPx), Qt::AlignCenter,
                 glyph());
    }
  }

 private:
  QString m_label;
  bool m_centred;
  bool m_sortable;
  bool m_sorted;
  bool m_ascending;
};

// One cell of the footer: its content inside 12 px of padding, centred, or
// aligned as its column's cells when the footer stands under the columns.
class FooterCell : public QWidget {
 public:
  FooterCell(QWidget* content, bool centred, QWidget* parent)
      : QWidget(parent), m_content(content), m_centred(centred) {
    setObjectName(QStringLiteral("tableFooterCell"));
    if (m_content) {
      m_content->setParent(this);
      m_content->show();
    }
  }
  QWidget* content() const { return m_content; }

  QSize sizeHint() const override {
    const QSize inner = m_content ? wantedSize(m_content) : QSize(0, 0);
    return {inner.width() + 2 * kCellPadX, inner.height()};
  }
  QSize minimumSizeHint() const override {
    const QSize inner = m_content ? m_content->minimumSizeHint().expandedTo(m_content->minimumSize()) : QSize(0, 0);
    return {std::max(0, inner.width()) + 2 * kCellPadX, std::max(0, inner.height())};
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    placeContent(m_content, rect().adjusted(kCellPadX, 0, -kCellPadX, 0), m_centred,
                 layoutDirection() == Qt::RightToLeft);
  }

 private:
  QWidget* m_content;
  bool m_centred;
};

// The colour the table stands on: that of the nearest ancestor that fills
// its background with an opaque colour.
QColor colourBehind(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    const QColor c = p->palette().color(p->backgroundRole());
    if ((p->autoFillBackground() || p->isWindow()) && c.alpha() == 255) return c;
  }
  return role(AppColors::page);
}

// The pinned pane's content. While the body scrolls it paints the table's
// white itself, so that Qt moves it by copying pixels and paints only the
// rows that come into view, as the scrolling pane's content does. Its
// bottom corner at the table's start side is then the table's rounded
// corner, which it draws too: that corner of the content is in view exactly
// when the body is scrolled to its end and stands on the table's corner.
class PinnedContent : public QWidget {
 public:
  using QWidget::QWidget;

  void setOpaque(bool opaque, bool roundCorner, const QColor& behind) {
    if (opaque == m_opaque && roundCorner == m_roundCorner && behind == m_behind) return;
    m_opaque = opaque;
    m_roundCorner = roundCorner;
    m_behind = behind;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!m_opaque) return;
    QPainter p(this);
    p.fillRect(event->rect(), role(AppColors::white));
    if (!m_roundCorner) return;
    // The table's border runs at radius 8 around a centre 7.5 px in from
    // this content's outer edges (the border's own pixel lies beyond them).
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal cx = rtl ? width() - 7.5 : 7.5;
    const qreal cy = height() - 7.5;
    const QRectF square(rtl ? cx : 0, cy, rtl ? width() - cx : cx, height() - cy);
    if (!event->rect().intersects(square.toAlignedRect())) return;
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QPointF(cx, cy), 8, 8);
    QPainterPath outside;
    outside.addRect(square);
    p.fillPath(outside.subtracted(circle), m_behind);
    p.setPen(QPen(role(AppColors::line), 1));
    p.setBrush(Qt::NoBrush);
    p.setClipRect(square);
    p.drawEllipse(QPointF(cx, cy), 8, 8);
  }

 private:
  bool m_opaque = false;
  bool m_roundCorner = false;
  QColor m_behind;
};

// A clipping pane whose one child (the content) is moved to scroll.
class Pane : public QWidget {
 public:
  explicit Pane(QWidget* parent, QWidget* content = nullptr)
      : QWidget(parent), content(content ? content : new QWidget(this)) {
    this->content->setParent(this);
  }
  QWidget* content;
};

// Common ground of the wide table's parts, so rows can report to it.
class WideHost : public QWidget {
 public:
  using QWidget::QWidget;
  virtual void hoverRow(int row) = 0;
  virtual void focusRow(int row) = 0;
  virtual void rowFocusChanged(int row, bool focused) = 0;
  // Hovered or holding the keyboard focus.
  virtual bool isMarked(int row) const = 0;
};

void RowCell::paintEvent(QPaintEvent*) {
  if (m_column > 0) return;
  QPainter p(this);
  if (m_host->isMarked(m_row)) p.fillRect(rect(), AppColors::withOpacity(AppColors::wash, 0.6));
  if (!m_lastRow) p.fillRect(QRect(0, height() - 1, width(), 1), role(AppColors::line));
}

void RowCell::enterEvent(QEnterEvent*) { m_host->hoverRow(m_row); }

void RowButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (m_host->isMarked(m_row)) p.fillRect(rect(), AppColors::withOpacity(AppColors::wash, 0.6));
  if (!m_lastRow) p.fillRect(QRect(0, height() - 1, width(), 1), role(AppColors::line));
}

void RowButton::enterEvent(QEnterEvent* event) {
  TableButton::enterEvent(event);
  m_host->hoverRow(m_row);
}

void RowButton::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    m_host->focusRow(m_row + (event->key() == Qt::Key_Down ? 1 : -1));
    return;
  }
  TableButton::keyPressEvent(event);
}

void RowButton::focusInEvent(QFocusEvent* event) {
  TableButton::focusInEvent(event);
  m_host->rowFocusChanged(m_row, true);
}

void RowButton::focusOutEvent(QFocusEvent* event) {
  TableButton::focusOutEvent(event);
  m_host->rowFocusChanged(m_row, false);
}

// The body: pinned pane, 1 px rule, scrolling pane; vertical scrolling
// shared, horizontal scrolling for the scrolling pane only.
class BodyArea : public QAbstractScrollArea {
 public:
  BodyArea(std::function<void()> onScroll, std::function<void()> onLeave, QWidget* parent)
      : QAbstractScrollArea(parent), m_onScroll(std::move(onScroll)), m_onLeave(std::move(onLeave)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setObjectName(QStringLiteral("tableBody"));
    applyThinScrollBars(this);
    // Where both bars meet, the table's white rather than the style's grey
    // square.
    auto* corner = new QWidget(this);
    corner->setObjectName(QStringLiteral("tableBodyCorner"));
    setCornerWidget(corner);
  }

  std::function<void()> onResize;

 protected:
  void scrollContentsBy(int, int) override { m_onScroll(); }
  void leaveEvent(QEvent* event) override {
    QAbstractScrollArea::leaveEvent(event);
    m_onLeave();
  }
  bool viewportEvent(QEvent* event) override {
    // The viewport changes size with the area and when a scroll bar comes or goes.
    if (event->type() == QEvent::Resize && onResize) onResize();
    return QAbstractScrollArea::viewportEvent(event);
  }

 private:
  std::function<void()> m_onScroll;
  std::function<void()> m_onLeave;
};

// The strip at the end side of the body where the hovered row's actions
// stand, beside the scrolling columns rather than over them, so that they
// never hide a figure. It carries the rows' lines and hover wash across.
// Narrow (the actions are icon buttons), so the columns keep the width.
class ActionsBand : public QWidget {
 public:
  ActionsBand(WideHost* host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName(QStringLiteral("tableActionsBand"));
    setMouseTracking(true);
  }

  int rowCount = 0;
  int scrollY = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  int rowAt(int y) const { return y < 0 ? -1 : (y + scrollY) / AppTable::kRowHeight; }

  WideHost* m_host;
};

void ActionsBand::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), role(AppColors::white));
  const int first = std::max(0, scrollY / AppTable::kRowHeight);
  for (int r = first; r < rowCount; ++r) {
    const int top = r * AppTable::kRowHeight - scrollY;
    if (top >= height()) break;
    const QRect row(0, top, width(), AppTable::kRowHeight);
    if (m_host->isMarked(r)) p.fillRect(row, AppColors::withOpacity(AppColors::wash, 0.6));
    if (r < rowCount - 1) p.fillRect(QRect(0, row.bottom(), width(), 1), role(AppColors::line));
  }
}

void ActionsBand::mouseMoveEvent(QMouseEvent* event) {
  const int r = rowAt(event->position().toPoint().y());
  m_host->hoverRow(r < rowCount ? r : -1);
}

void ActionsBand::enterEvent(QEnterEvent* event) {
  const int r = rowAt(event->position().toPoint().y());
  m_host->hoverRow(r < rowCount ? r : -1);
}

// The accessible name of a row: the texts of its cells' labels.
QString textsOf(const std::vector<QWidget*>& contents) {
  QStringList texts;
  for (QWidget* w : contents) {
    if (!w) continue;
    if (auto* label = qobject_cast<ElidedLabel*>(w)) {
      texts << label->text();
    } else if (auto* plain = qobject_cast<QLabel*>(w)) {
      texts << plain->text();
    } else {
      for (auto* inner : w->findChildren<ElidedLabel*>()) texts << inner->text();
      for (auto* inner : w->findChildren<QLabel*>()) texts << inner->text();
    }
  }
  texts.removeAll(QString());
  return texts.join(QStringLiteral("، "));
}

}  // namespace

class AppTable::WideTable : public WideHost {
 public:
  explicit WideTable(AppTable* owner) : WideHost(owner), m_owner(owner) {
    setObjectName(QStringLiteral("tableWide"));
    m_headerPinned = new QWidget(this);
    m_headerStrip = new Pane(this);
    m_headerStrip->setObjectName(QStringLiteral("tableHeaderStrip"));
    m_body = new BodyArea([this] { onBodyScrolled(); }, [this] { hoverRow(-1); }, this);
    m_body->onResize = [this] { layoutBody(); };
    m_pinned = new Pane(m_body->viewport(), new PinnedContent);
    m_divider = new QWidget(m_body->viewport());
    m_divider->setAutoFillBackground(true);
    QPalette pal = m_divider->palette();
    pal.setColor(QPalette::Window, role(AppColors::line));
    m_divider->setPalette(pal);
    m_scrolling = new Pane(m_body->viewport());
    m_scrolling->setObjectName(QStringLiteral("tableScrollingPane"));
    QPalette white = m_scrolling->content->palette();
    white.setColor(QPalette::Window, role(AppColors::white));
    m_scrolling->content->setPalette(white);
    m_band = new ActionsBand(this, m_body->viewport());
    m_band->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  }

  void setConfig(const AppTableConfig& config) {
    m_config = &config;
    clearRows();
    measureActionsBand();
    buildHeader();
    buildFooter();
    if (m_hovered && *m_hovered >= config.rowCount) m_hovered.reset();
    m_focusedRow.reset();
    updateGeometry();
    layoutAll();
    refreshActionsPanel();
  }

  // WideHost
  void hoverRow(int row) override {
    const std::optional<int> next = row >= 0 ? std::optional<int>(row) : std::nullopt;
    if (next == m_hovered) return;
    const std::optional<int> previous = m_hovered;
    m_hovered = next;
    repaintRow(previous);
    repaintRow(m_hovered);
    refreshActionsPanel();
  }
  void focusRow(int row) override {
    if (!m_config || row < 0 || row >= m_config->rowCount) return;
    showRow(row);
    if (RowSlot* slot = slotOf(row)) slot->button->setFocus(Qt::OtherFocusReason);
    updateLiveRows();
  }
  void rowFocusChanged(int row, bool focused) override {
    if (focused) {
      m_focusedRow = row;
      showRow(row);
    } else if (m_focusedRow == row) {
      m_focusedRow.reset();
    }
    repaintRow(row);
  }
  bool isMarked(int row) const override {
    if (row < 0) return false;
    if (m_hovered == row) return true;
    const RowSlot* slot = m_focusedRow == row ? slotOf(row) : nullptr;
    return slot && slot->button->showsFocus();
  }

  std::optional<int> hovered() const { return m_hovered; }
  QScrollBar* horizontal() const { return m_body->horizontalScrollBar(); }
  QScrollBar* vertical() const { return m_body->verticalScrollBar(); }
  qreal headerOffset() const { return m_headerOffset; }
  QWidget* actionsPanel() const { return m_actionsPanel; }
  int bodyHeight() const { return m_body->height(); }
  QWidget* cell(int row, int column) const {
    const RowSlot* slot = slotOf(row);
    if (!slot) return nullptr;
    if (column == 0) return slot->pinned;
    if (column > 0 && column - 1 < int(slot->button->cells.size())) return slot->button->cells[column - 1];
    return nullptr;
  }
  QAbstractButton* rowButton(int row) const {
    const RowSlot* slot = slotOf(row);
    return slot ? slot->button : nullptr;
  }
  int liveRowCount() const {
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const RowSlot& s) { return s.button->row() >= 0; }));
  }
  QWidget* footer() const { return m_footer; }
  QWidget* footerCell(int index) const {
    return index >= 0 && index < int(m_footerCells.size()) ? m_footerCells[size_t(index)] : nullptr;
  }

  QSize sizeHint() const override {
    const int rows = m_config ? m_config->rowCount : 0;
    // The rows, and under them the horizontal bar when the columns scroll
    // at this width: the bar never covers part of a row.
    const int body = std::min(rows * kRowHeight, kUnboundedBodyHeight) + hintBarHeight();
    // Whole pixels as layoutAll() rounds them (the body's top up, its bottom
    // down), so that rows that fit get no scroll bar under a footer either.
    const int chrome =
        qCeil(1 + kHeaderHeight + kHeaderRule) + (hasFooter() ? qCeil(kFooterRule + kFooterHeight) : 0) + 1;
    return QSize(qCeil(pinnedWidth() + 1 + configuredSum() + m_bandWidth) + 2, chrome + body);
  }
  QSize minimumSizeHint() const override { return QSize(0, qCeil(chromeHeight()) + kRowHeight + hintBarHeight()); }

 protected:
  void resizeEvent(QResizeEvent*) override { layoutAll(); }

  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outer, 8, 8);
    p.fillPath(shape, role(AppColors::white));
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 0, width(), 1 + kHeaderHeight), role(AppColors::wash));
    p.fillRect(QRectF(0, 1 + kHeaderHeight, width(), kHeaderRule), role(AppColors::line));
    if (hasFooter()) {
      const qreal footerTop = height() - 1 - kFooterHeight;
      p.fillRect(QRectF(0, footerTop - kFooterRule, width(), kFooterRule), role(AppColors::line));
      p.fillRect(QRectF(0, footerTop, width(), kFooterHeight + 1), role(AppColors::wash));
    }
    p.restore();
    p.setPen(QPen(role(AppColors::line), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
  }

 private:
  // The widgets of one body row, handed from row to row as they scroll;
  // the button's row is -1 while the slot is unused.
  struct RowSlot {
    RowCell* pinned;
    RowButton* button;
  };

  bool hasFooter() const { return m_config && !m_config->footerCells.isEmpty(); }
  qreal chromeHeight() const {
    return 2 + kHeaderHeight + kHeaderRule + (hasFooter() ? kFooterRule + kFooterHeight : 0);
  }
  qreal pinnedWidth() const { return m_config && !m_config->columns.isEmpty() ? m_config->columns[0].width : 0; }
  int columnCount() const { return m_config ? int(m_config->columns.size()) : 0; }
  bool rtl() const { return layoutDirection() == Qt::RightToLeft; }

  // The scrolling columns' widths as configured.
  qreal configuredSum() const {
    qreal s = 0;
    for (int c = 1; c < columnCount(); ++c) s += m_config->columns[c].width;
    return s;
  }
  // The width of the scrolling part beside the pinned column, the divider
  // and the actions' strip, in a viewport `viewportW` wide.
  int actionsBandIn(int viewportW) const {
    return std::min(m_bandWidth, std::max(0, viewportW - qRound(pinnedWidth()) - 1));
  }
  qreal scrollVisibleIn(int viewportW) const {
    return std::max(0, viewportW - qRound(pinnedWidth()) - 1 - actionsBandIn(viewportW));
  }
  // Scrolling column c (1-based) in a scrolling part `visible` wide, before
  // the last one fills: never wider than that part, since a column wider
  // than the view could not be brought whole into it at any position.
  qreal baseWidthIn(int c, qreal visible) const {
    const qreal w = m_config->columns[c].width;
    return visible > 0 ? std::min(w, visible) : w;
  }
  qreal baseSumIn(qreal visible) const {
    qreal s = 0;
    for (int c = 1; c < columnCount(); ++c) s += baseWidthIn(c, visible);
    return s;
  }
  // What the last column gains to fill the width, or gives up (at most half
  // of it) so that the columns need not scroll: a few pixels too many should
  // not cost the table a scroll bar. Columns that scroll anyway keep their
  // widths, so that the last one too shows whole when scrolled to.
  qreal lastColumnChangeIn(qreal visible) const {
    if (columnCount() < 2) return 0;
    const qreal gap = visible - baseSumIn(visible);
    return gap >= -baseWidthIn(columnCount() - 1, visible) / 2 ? gap : 0;
  }
  qreal contentWidthIn(qreal visible) const {
    return columnCount() > 1 ? baseSumIn(visible) + lastColumnChangeIn(visible) : 0;
  }
  bool scrollsIn(qreal visible) const { return qCeil(contentWidthIn(visible)) > int(visible); }

  // Width of scrolling column c (1-based) as laid out now.
  qreal columnWidth(int c) const {
    qreal w = baseWidthIn(c, m_scrollVisible);
    if (c == columnCount() - 1) w += lastColumnChangeIn(m_scrollVisible);
    return w;
  }
  qreal scrollContentWidth() const { return contentWidthIn(m_scrollVisible); }

  // Whether the columns scroll when the table is as high as it asks, at its
  // present width: a vertical bar then shows only for rows beyond the
  // unbounded body's height.
  bool scrollsAtHintHeight() const {
    if (!m_config || width() <= 0 || m_config->rowCount <= 0) return false;
    int viewportW = width() - 2;
    if (m_config->rowCount * kRowHeight > kUnboundedBodyHeight) viewportW -= kThinScrollBarThickness;
    return scrollsIn(scrollVisibleIn(viewportW));
  }
  int hintBarHeight() const { return m_hintScrolls ? kThinScrollBarThickness : 0; }

  // x of a box [start, start + w) measured from the start side of a
  // container `containerW` wide.
  int physicalX(qreal start, qreal w, qreal containerW) const { return qRound(rtl() ? containerW - start - w : start); }

  RowSlot* slotOf(int row) {
    for (RowSlot& s : m_slots) {
      if (s.button->row() == row) return &s;
    }
    return nullptr;
  }
  const RowSlot* slotOf(int row) const { return const_cast<WideTable*>(this)->slotOf(row); }

  // The page may hand over a new configuration from a slot of a row's,
  // header's or row action's signal: those widgets go once it has returned.
  void clearRows() {
    for (RowSlot& s : m_slots) {
      discardWidget(s.pinned);
      discardWidget(s.button);
    }
    m_slots.clear();
    discardWidget(std::exchange(m_actionsPanel, nullptr));
  }

  void buildHeader() {
    discardWidget(std::exchange(m_headerPinnedCell, nullptr));
    for (HeaderCell* cell : m_headerCells) discardWidget(cell);
    m_headerCells.clear();
    if (columnCount() == 0) return;
    const bool sortable = m_config->sortable;
    auto make = [&](int c, QWidget* parent) {
      auto* cell =
          new HeaderCell(m_config->columns[c], c, sortable, m_config->sortColumn == c, m_config->sortAscending, parent);
      if (sortable)
        connect(cell, &QAbstractButton::clicked, m_owner, [owner = m_owner, c] { emit owner->sortRequested(c); });
      cell->show();
      return cell;
    };
    m_headerPinnedCell = make(0, m_headerPinned);
    for (int c = 1; c < columnCount(); ++c) m_headerCells.push_back(make(c, m_headerStrip->content));
  }

  void buildFooter() {
    discardWidget(std::exchange(m_footer, nullptr));
    m_footerPinned = nullptr;
    m_footerStrip = nullptr;
    m_footerCells.clear();
    if (!hasFooter()) return;
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("tableFooter"));
    auto content = [](const AppTableFooterCell& cell) { return cell.child ? cell.child() : nullptr; };
    if (m_config->footerUnderColumns) {
      // Placed with the columns in layoutBodyOnce.
      m_footerPinned = new QWidget(m_footer);
      m_footerStrip = new Pane(m_footer);
      m_footerStrip->setObjectName(QStringLiteral("tableFooterStrip"));
      const int n = std::min(int(m_config->footerCells.size()), columnCount());
      for (int c = 0; c < n; ++c) {
        QWidget* parent = c == 0 ? m_footerPinned : m_footerStrip->content;
        m_footerCells.push_back(
            new FooterCell(content(m_config->footerCells[c]), m_config->columns[c].centered, parent));
      }
    } else {
      auto* row = new QHBoxLayout(m_footer);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(0);
      for (const AppTableFooterCell& cell : m_config->footerCells) {
        auto* holder = new FooterCell(content(cell), true, m_footer);
        m_footerCells.push_back(holder);
        row->addWidget(holder, std::max(1, cell.flex));
      }
    }
    m_footer->show();
  }

  // The footer under the columns: its pinned cell under the pinned column,
  // the others in a strip over the scrolling pane, as the header's.
  void layoutFooterCells(int pinned, int scrollW) {
    if (!m_footerStrip) return;
    const int x0 = m_pinned->mapTo(this, QPoint(0, 0)).x() - m_footer->x();
    m_footerPinned->setGeometry(x0, 0, pinned, kFooterHeight);
    if (!m_footerCells.empty()) m_footerCells[0]->setGeometry(0, 0, pinned, kFooterHeight);
    const int stripX = m_scrolling->mapTo(this, QPoint(0, 0)).x() - m_footer->x();
    m_footerStrip->setGeometry(stripX, 0, m_scrolling->width(), kFooterHeight);
    m_footerStrip->content->resize(scrollW, kFooterHeight);
    qreal start = 0;
    for (int c = 1; c < columnCount(); ++c) {
      const qreal cw = columnWidth(c);
      if (c < int(m_footerCells.size()))
        m_footerCells[c]->setGeometry(physicalX(start, cw, scrollW), 0, qRound(cw), kFooterHeight);
      start += cw;
    }
  }

  void layoutAll() {
    if (!m_config) return;
    // The height asked for follows the width: the horizontal bar's room
    // comes and goes with the scrolling.
    if (const bool scrolls = scrollsAtHintHeight(); scrolls != m_hintScrolls) {
      m_hintScrolls = scrolls;
      updateGeometry();
    }
    const int w = width();
    const int inner = w - 2;
    const int pinned = qRound(pinnedWidth());
    const int headerTop = 1;
    m_headerPinned->setGeometry(physicalX(0, pinned, inner) + 1, headerTop, pinned, kHeaderHeight);
    if (m_headerPinnedCell) m_headerPinnedCell->setGeometry(0, 0, pinned, kHeaderHeight);
    const int stripW = std::max(0, inner - pinned - 1);
    m_headerStrip->setGeometry(physicalX(pinned + 1, stripW, inner) + 1, headerTop, stripW, kHeaderHeight);

    const int bodyTop = qCeil(1 + kHeaderHeight + kHeaderRule);
    const int bodyBottom = hasFooter() ? qFloor(height() - 1 - kFooterHeight - kFooterRule) : height() - 1;
    // The footer first: its cells are placed from the body's panes.
    if (m_footer) m_footer->setGeometry(1, height() - 1 - kFooterHeight, inner, kFooterHeight);
    m_body->setGeometry(1, bodyTop, inner, std::max(0, bodyBottom - bodyTop));
    layoutBody();
  }

  // Sizes of the panes and contents, scroll ranges, then the visible rows.
  // A scroll bar that comes or goes resizes the viewport in the middle of
  // this; that pass is run again afterwards instead of inside (at most a
  // few times, should the bars keep flipping).
  void layoutBody() {
    if (m_inLayout) {
      m_layoutAgain = true;
      return;
    }
    m_inLayout = true;
    for (int pass = 0; pass < 3; ++pass) {
      m_layoutAgain = false;
      layoutBodyOnce();
      if (!m_layoutAgain) break;
    }
    m_inLayout = false;
  }

  void layoutBodyOnce() {
    if (!m_config) return;
    QWidget* vp = m_body->viewport();
    const int vw = vp->width();
    const int vh = vp->height();
    const int pinned = qRound(pinnedWidth());
    const int band = actionsBandIn(vw);
    m_scrollVisible = scrollVisibleIn(vw);
    const int contentH = std::max(0, m_config->rowCount) * kRowHeight;

    m_pinned->setGeometry(physicalX(0, pinned, vw), 0, pinned, vh);
    m_divider->setGeometry(physicalX(pinned, 1, vw), 0, 1, vh);
    m_scrolling->setGeometry(physicalX(pinned + 1, m_scrollVisible, vw), 0, int(m_scrollVisible), vh);
    m_band->setGeometry(physicalX(pinned + 1 + m_scrollVisible, band, vw), 0, band, vh);
    // Fewer rows (a search) leave no lines of the rows gone.
    if (const int rows = std::max(0, m_config->rowCount); m_band->rowCount != rows) {
      m_band->rowCount = rows;
      m_band->update();
    }
    m_band->setVisible(band > 0);
    // The header strip stands right above the scrolling pane, so the two
    // stay in line whether or not a vertical scroll bar takes room.
    const QPoint paneAt = m_scrolling->mapTo(this, QPoint(0, 0));
    m_headerStrip->setGeometry(paneAt.x(), 1, m_scrolling->width(), kHeaderHeight);

    // While the body scrolls, the scrolling pane's content paints its own
    // white (the table's), so Qt moves it by copying pixels and paints only
    // the rows that come into view. Not otherwise: the vertical scroll bar
    // then covers the table's rounded corner at that side, which the white
    // would hide.
    m_scrolling->content->setAutoFillBackground(contentH > vh);
    // The pinned side's corner is the table's where nothing stands under
    // the body (no footer, no horizontal scroll bar).
    static_cast<PinnedContent*>(m_pinned->content)
        ->setOpaque(contentH > vh, !hasFooter() && !m_body->horizontalScrollBar()->isVisible(), colourBehind(this));
    const int scrollW = qCeil(scrollContentWidth());
    m_pinned->content->resize(pinned, contentH);
    m_scrolling->content->resize(scrollW, contentH);
    m_headerStrip->content->resize(scrollW, kHeaderHeight);
    layoutFooterCells(pinned, scrollW);

    m_body->verticalScrollBar()->setRange(0, std::max(0, contentH - vh));
    m_body->verticalScrollBar()->setPageStep(vh);
    m_body->verticalScrollBar()->setSingleStep(kRowHeight / 2);
    m_body->horizontalScrollBar()->setRange(0, std::max(0, scrollW - int(m_scrollVisible)));
    m_body->horizontalScrollBar()->setPageStep(int(m_scrollVisible));
    m_body->horizontalScrollBar()->setSingleStep(20);

    // Header cells (the last one widened).
    qreal start = 0;
    for (int c = 1; c < columnCount(); ++c) {
      const qreal cw = columnWidth(c);
      m_headerCells[c - 1]->setGeometry(physicalX(start, cw, scrollW), 0, qRound(cw), kHeaderHeight);
      start += cw;
    }
    for (RowSlot& s : m_slots) {
      if (s.button->row() >= 0) placeRow(s);
    }
    positionContents();
    updateLiveRows();
    followBody();
  }

  void placeRow(RowSlot& slot) {
    const int y = slot.button->row() * kRowHeight;
    slot.pinned->setGeometry(0, y, qRound(pinnedWidth()), kRowHeight);
    const int scrollW = m_scrolling->content->width();
    slot.button->setGeometry(0, y, scrollW, kRowHeight);
    qreal start = 0;
    for (int c = 1; c < columnCount(); ++c) {
      const qreal cw = columnWidth(c);
      slot.button->cells[c - 1]->setGeometry(physicalX(start, cw, scrollW), 0, qRound(cw), kRowHeight);
      start += cw;
    }
  }

  void positionContents() {
    const int v = m_body->verticalScrollBar()->value();
    if (m_band->scrollY != v) {
      m_band->scrollY = v;
      m_band->update();
    }
    const int h = m_body->horizontalScrollBar()->value();
    m_pinned->content->move(0, -v);
    const int paneW = m_scrolling->width();
    const int contentW = m_scrolling->content->width();
    m_scrolling->content->move(rtl() ? paneW - contentW + h : -h, -v);
  }

  // Gives the rows in view and the margin around them widgets, taking them
  // from rows that left; a row holding the keyboard focus keeps its own.
  void updateLiveRows() {
    const int n = m_config ? m_config->rowCount : 0;
    if (n <= 0 || columnCount() == 0) return;
    const int v = m_body->verticalScrollBar()->value();
    const int vh = std::max(m_body->viewport()->height(), kRowHeight);
    const int first = std::clamp(v / kRowHeight - kRowMargin, 0, n - 1);
    const int last = std::clamp((v + vh) / kRowHeight + kRowMargin, 0, n - 1);
    std::vector<bool> live(last - first + 1, false);
    std::vector<size_t> spare;
    for (size_t i = 0; i < m_slots.size(); ++i) {
      const int r = m_slots[i].button->row();
      if (r >= first && r <= last) {
        live[r - first] = true;
      } else if (r < 0 || !m_slots[i].button->hasFocus()) {
        spare.push_back(i);
      }
    }
    for (int r = first; r <= last; ++r) {
      if (live[r - first]) continue;
      size_t i;
      if (spare.empty()) {
        i = m_slots.size();
        m_slots.push_back(newSlot());
      } else {
        i = spare.back();
        spare.pop_back();
      }
      fillRow(m_slots[i], r);
    }
    for (size_t i : spare) releaseRow(m_slots[i]);
  }

  RowSlot newSlot() {
    RowSlot s;
    s.pinned = new RowCell(this, 0, m_config->columns[0].centered, m_pinned->content);
    s.button = new RowButton(this, m_scrolling->content);
    for (int c = 1; c < columnCount(); ++c) {
      s.button->cells.push_back(new RowCell(this, c, m_config->columns[c].centered, s.button));
    }
    if (m_config->activatable) {
      // Rows made while scrolling join the tab chain beside the other rows,
      // not after the last widget of the window.
      if (!m_slots.empty()) QWidget::setTabOrder(m_slots.back().button, s.button);
      s.button->setFocusPolicy(Qt::TabFocus);
      s.button->setCursor(Qt::PointingHandCursor);
      connect(s.button, &QAbstractButton::clicked, m_owner,
              [owner = m_owner, button = s.button] { emit owner->rowActivated(button->row()); });
    } else {
      s.button->setFocusPolicy(Qt::NoFocus);
    }
    return s;
  }

  void fillRow(RowSlot& slot, int r) {
    const bool lastRow = r == m_config->rowCount - 1;
    slot.pinned->assign(r, lastRow);
    slot.button->assign(r, lastRow);
    for (RowCell* cell : slot.button->cells) cell->assign(r, lastRow);
    QWidget* marker = m_config->leadingBuilder ? m_config->leadingBuilder(r) : nullptr;
    if (marker && !isMarker(marker)) {
      delete marker;
      marker = nullptr;
    }
    auto build = [&](int c) { return m_config->cellBuilder ? m_config->cellBuilder(r, c) : nullptr; };
    slot.pinned->setContent(marker, build(0));
    for (int c = 1; c < columnCount(); ++c) slot.button->cells[c - 1]->setContent(nullptr, build(c));
    if (m_config->rowName) {
      slot.button->setAccessibleName(m_config->rowName(r));
    } else {
      std::vector<QWidget*> contents{slot.pinned->content()};
      for (RowCell* cell : slot.button->cells) contents.push_back(cell->content());
      slot.button->setAccessibleName(textsOf(contents));
    }
    placeRow(slot);
    slot.pinned->show();
    slot.button->show();
  }

  void releaseRow(RowSlot& slot) {
    if (slot.button->row() < 0) return;
    slot.pinned->hide();
    slot.button->hide();
    slot.pinned->clearContent();
    for (RowCell* cell : slot.button->cells) cell->clearContent();
    slot.pinned->assign(-1, false);
    slot.button->assign(-1, false);
    for (RowCell* cell : slot.button->cells) cell->assign(-1, false);
  }

  // Scrolls the body just enough to show the whole row.
  void showRow(int row) {
    QScrollBar* bar = m_body->verticalScrollBar();
    const int top = row * kRowHeight;
    const int vh = m_body->viewport()->height();
    if (top < bar->value()) {
      bar->setValue(top);
    } else if (top + kRowHeight > bar->value() + vh) {
      bar->setValue(top + kRowHeight - vh);
    }
  }

  void onBodyScrolled() {
    positionContents();
    updateLiveRows();
    followBody();
    placeActionsPanel();
  }

  // The header strip follows the body's horizontal position, never the
  // other way round.
  void followBody() {
    if (m_syncing) return;
    const qreal maxExtent = std::max(0, m_headerStrip->content->width() - m_headerStrip->width());
    const qreal target = std::clamp<qreal>(m_body->horizontalScrollBar()->value(), 0, maxExtent);
    const int paneW = m_headerStrip->width();
    const int contentW = m_headerStrip->content->width();
    const int x = rtl() ? qRound(paneW - contentW + target) : qRound(-target);
    // The position is checked too: right to left, offset 0 is not x 0, and a
    // resized strip moves the start side even when the offset stays.
    // The footer's strip, when the footer stands under the columns, keeps
    // with the header.
    if (m_footerStrip) m_footerStrip->content->move(x, 0);
    if (std::abs(m_headerOffset - target) < 0.5 && m_headerStrip->content->x() == x) return;
    m_syncing = true;
    m_headerOffset = target;
    m_headerStrip->content->move(x, 0);
    m_syncing = false;
  }

  void repaintRow(std::optional<int> r) {
    if (!r) return;
    if (m_band->isVisible()) m_band->update(0, *r * kRowHeight - m_band->scrollY, m_band->width(), kRowHeight);
    if (RowSlot* slot = slotOf(*r)) {
      slot->pinned->update();
      slot->button->update();
    }
  }

  void refreshActionsPanel() {
    discardWidget(std::exchange(m_actionsPanel, nullptr));
    if (!m_hovered || *m_hovered >= m_config->rowCount || !m_config->rowActionsBuilder) return;
    QWidget* actions = m_config->rowActionsBuilder(*m_hovered);
    if (!actions) return;
    auto* panel = new QWidget(m_body->viewport());
    panel->setObjectName(QStringLiteral("rowActionsPanel"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, role(AppColors::page));
    panel->setPalette(pal);
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setColor(QColor(0, 0, 0, qRound(255 * 0.04)));
    shadow->setOffset(4, 0);
    shadow->setBlurRadius(8);
    panel->setGraphicsEffect(shadow);
    compactActions(actions);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(kActionsPadX, 0, kActionsPadX, 0);
    row->addWidget(actions, 0, Qt::AlignVCenter | Qt::AlignLeft);
    m_actionsPanel = panel;
    placeActionsPanel();
    panel->show();
    panel->raise();
  }

  void placeActionsPanel() {
    if (!m_actionsPanel || !m_hovered) return;
    // In the band at the end side of the visible scrolling area (its left
    // edge right to left), so the actions never lie over a cell.
    const QRect band = m_band->geometry();
    const int w = std::min(m_actionsPanel->sizeHint().width(), band.width());
    const int x = rtl() ? band.left() : band.right() + 1 - w;
    const int y = *m_hovered * kRowHeight - m_body->verticalScrollBar()->value();
    m_actionsPanel->setGeometry(x, y, w, kRowHeight);
  }

  // The row actions the page gives stand beside the columns as icon
  // buttons, not as the wide chips, which would take a third of a small
  // window's table.
  static void compactActions(QWidget* actions) {
    if (auto* own = qobject_cast<RowActions*>(actions)) own->setIconsOnly(true);
    for (RowActions* inner : actions->findChildren<RowActions*>()) inner->setIconsOnly(true);
  }

  // The band is as wide as the actions panel of the first row that has
  // actions asks (among the first few rows; else that of an edit and a
  // delete); no band when the rows have no actions.
  void measureActionsBand() {
    m_bandWidth = 0;
    if (!m_config->rowActionsBuilder || m_config->rowCount <= 0) return;
    constexpr int kRowsLookedAt = 20;
    std::unique_ptr<QWidget> actions;
    for (int r = 0; r < std::min(m_config->rowCount, kRowsLookedAt) && !actions; ++r)
      actions.reset(m_config->rowActionsBuilder(r));
    if (!actions) actions = std::make_unique<RowActions>(RowAction::edit | RowAction::remove);
    compactActions(actions.get());
    m_bandWidth = wantedSize(actions.get()).width() + 2 * kActionsPadX;
  }

  AppTable* m_owner;
  const AppTableConfig* m_config = nullptr;
  ActionsBand* m_band;
  int m_bandWidth = 0;
  QWidget* m_headerPinned;
  Pane* m_headerStrip;
  HeaderCell* m_headerPinnedCell = nullptr;
  std::vector<HeaderCell*> m_headerCells;
  BodyArea* m_body;
  Pane* m_pinned;
  QWidget* m_divider;
  Pane* m_scrolling;
  QWidget* m_footer = nullptr;
  QWidget* m_footerPinned = nullptr;
  Pane* m_footerStrip = nullptr;
  std::vector<QWidget*> m_footerCells;
  QWidget* m_actionsPanel = nullptr;
  std::vector<RowSlot> m_slots;
  std::optional<int> m_hovered;
  std::optional<int> m_focusedRow;
  qreal m_scrollVisible = 0;
  bool m_hintScrolls = false;
  qreal m_headerOffset = 0;
  bool m_syncing = false;
  bool m_inLayout = false;
  bool m_layoutAgain = false;
};

// ---------------------------------------------------------------------------
// Narrow layout and loading placeholder

namespace {

// One row as a card; the whole card is the row's button.
class NarrowCard : public TableButton {
 public:
  NarrowCard(const AppTableConfig& config, int row, QWidget* parent)
      : TableButton(parent), m_activatable(config.activatable) {
    setObjectName(QStringLiteral("tableCard_%1").arg(row));
    setFont(appFont(14));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, role(AppColors::ink));
    setPalette(pal);
    setFocusPolicy(m_activatable ? Qt::TabFocus : Qt::NoFocus);
    if (m_activatable) setCursor(Qt::PointingHandCursor);

    const int n = int(config.columns.size());
    std::vector<QWidget*> built;
    auto cell = [&](int c) -> QWidget* {
      QWidget* w = config.cellBuilder && c < n ? config.cellBuilder(row, c) : nullptr;
      built.push_back(w);
      return w;
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    if (config.leadingBuilder) {
      // The 8 px after the marker stay also when it takes no width (a row
      // with nothing pending), unlike the wide layout's first cell.
      auto* markerBox = new QVBoxLayout;
      markerBox->setContentsMargins(0, 2, 0, 0);
      if (QWidget* marker = config.leadingBuilder(row)) markerBox->addWidget(marker);
      markerBox->addStretch(1);
      top->addLayout(markerBox);
      top->addSpacing(8);
    }
    auto* block = new QVBoxLayout;
    block->setSpacing(0);
    if (n >= 2) {
      if (QWidget* w = cell(1)) block->addWidget(w, 0, Qt::AlignLeading);
      block->addSpacing(4);
    }
    if (QWidget* w = cell(0)) block->addWidget(w, 0, Qt::AlignLeading);
    block->addStretch(1);
    top->addLayout(block, 1);
    top->addSpacing(8);
    auto* group = new QHBoxLayout;
    group->setSpacing(0);
    if (n >= 3) {
      if (QWidget* w = cell(2)) group->addWidget(w, 0, Qt::AlignTop);
    }
    if (n >= 4) {
      group->addSpacing(8);
      if (QWidget* w = cell(3)) group->addWidget(w, 0, Qt::AlignTop);
    }
    if (config.rowActionsBuilder) {
      group->addSpacing(8);
      if (QWidget* w = config.rowActionsBuilder(row)) group->addWidget(w, 0, Qt::AlignTop);
    }
    top->addLayout(group);
    column->addLayout(top);

    if (n >= 5) {
      column->addSpacing(12);
      auto* rule = new QWidget(this);
      rule->setObjectName(QStringLiteral("tableCardRule"));
      rule->setFixedHeight(1);
      rule->setAutoFillBackground(true);
      rule->setBackgroundRole(QPalette::Window);  // not the card's (a button's) role
      QPalette rp = rule->palette();
      rp.setColor(QPalette::Window, role(AppColors::line));
      rule->setPalette(rp);
      column->addWidget(rule);
      column->addSpacing(8);
      for (int c = 4; c < n; ++c) {
        if (c > 4) column->addSpacing(4);
        if (QWidget* w = cell(c)) column->addWidget(w, 0, Qt::AlignLeading);
      }
    }
    setAccessibleName(config.rowName ? config.rowName(row) : textsOf(built));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(role(AppColors::line), 1));
    const bool pressed = m_activatable && isDown();
    p.setBrush(pressed || (m_activatable && showsFocus()) ? role(AppColors::line) : role(AppColors::wash));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
  void mousePressEvent(QMouseEvent* event) override {
    // A card that is no button takes no press (and shows none).
    if (m_activatable) {
      TableButton::mousePressEvent(event);
    } else {
      event->ignore();
    }
  }

 private:
  bool m_activatable;
};

// The narrow layout: the cards one under another, 12 px apart, scrolling
// with the page. Only the cards in sight and a margin around them exist; the
// others stand as their heights, measured when they were last built or else
// the height of the cards built so far.
class CardList : public QWidget {
 public:
  static constexpr int kSpacing = 12;
  static constexpr int kMargin = 200;  // px beyond the sight kept built

  CardList(AppTable* owner, const AppTableConfig& config)
      : QWidget(owner),
        m_owner(owner),
        m_config(&config),
        m_heights(std::max(0, config.rowCount), -1),
        m_cards(std::max(0, config.rowCount), nullptr) {
    setObjectName(QStringLiteral("tableCards"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

  QAbstractButton* card(int row) const { return row >= 0 && row < int(m_cards.size()) ? m_cards[row] : nullptr; }

  QSize sizeHint() const override { return QSize(m_widthHint, totalHeight()); }
  QSize minimumSizeHint() const override { return QSize(m_minimumWidth, totalHeight()); }

 protected:
  void showEvent(QShowEvent*) override {
    // The page's scroll areas move this list without telling it.
    for (QWidget* w = parentWidget(); w && !m_watching; w = w->parentWidget()) {
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
          connect(bar, &QScrollBar::valueChanged, this, [this] { updateCards(); });
        }
      }
    }
    m_watching = true;
    updateCards();
  }
  void resizeEvent(QResizeEvent*) override { updateCards(); }
  void moveEvent(QMoveEvent*) override { updateCards(); }

 private:
  int heightOf(int row) const {
    if (m_heights[row] >= 0) return m_heights[row];
    return m_measured > 0 ? m_measuredSum / m_measured : 0;
  }
  int totalHeight() const {
    const int n = int(m_heights.size());
    int total = n > 1 ? (n - 1) * kSpacing : 0;
    for (int r = 0; r < n; ++r) total += heightOf(r);
    return total;
  }

  // Builds the cards in sight, lets go of the others, and places them.
  void updateCards() {
    if (m_updating || !isVisible() || m_cards.empty()) return;
    m_updating = true;
    for (int pass = 0; pass < 3; ++pass) {
      if (!updateOnce()) break;
    }
    m_updating = false;
  }

  // True when a measured height changed the layout, so the sight is worked
  // out again.
  bool updateOnce() {
    // The first card gives the others their height until they are built.
    if (m_measured == 0) {
      build(0);
      updateGeometry();
      return true;
    }
    // What the nearest scroll area (or the window) shows, in this list's
    // coordinates; it does not wait for the list's own new height.
    QWidget* clip = window();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        clip = area->viewport();
        break;
      }
    }
    const QRect sight = QRect(mapFrom(clip, QPoint(0, 0)), clip->size()).adjusted(0, -kMargin, 0, kMargin);
    const int n = int(m_cards.size());
    bool changed = false;
    int y = 0;
    for (int r = 0; r < n; ++r) {
      const int h = heightOf(r);
      const bool inSight = y < sight.bottom() + 1 && y + h > sight.top();
      if (inSight && !m_cards[r]) {
        changed |= build(r);
      } else if (!inSight && m_cards[r] && !m_cards[r]->hasFocus()) {
        delete std::exchange(m_cards[r], nullptr);
      }
      if (m_cards[r]) m_cards[r]->setGeometry(0, y, width(), heightOf(r));
      y += heightOf(r) + kSpacing;
    }
    if (changed) updateGeometry();
    return changed;
  }

  bool build(int r) {
    auto* card = new NarrowCard(*m_config, r, this);
    if (m_config->activatable) {
      connect(card, &QAbstractButton::clicked, m_owner, [owner = m_owner, r] { emit owner->rowActivated(r); });
      // In the tab chain beside the nearest card before it.
      for (int p = r - 1; p >= 0; --p) {
        if (m_cards[p]) {
          QWidget::setTabOrder(m_cards[p], card);
          break;
        }
      }
    }
    m_cards[r] = card;
    const QSize hint = card->sizeHint();
    m_widthHint = std::max(m_widthHint, hint.width());
    m_minimumWidth = std::max(m_minimumWidth, card->minimumSizeHint().width());
    card->show();
    const int before = heightOf(r);
    if (m_heights[r] < 0) {
      m_measuredSum += hint.height();
      ++m_measured;
    }
    m_heights[r] = hint.height();
    return heightOf(r) != before;
  }

  AppTable* m_owner;
  const AppTableConfig* m_config;
  std::vector<int> m_heights;
  std::vector<NarrowCard*> m_cards;
  qint64 m_measuredSum = 0;
  int m_measured = 0;
  int m_widthHint = 0;
  int m_minimumWidth = 0;
  bool m_updating = false;
  bool m_watching = false;
};

// The footer of the narrow layout: a summary line under the cards, on the
// cards' wash with their border and corners, its cells sharing the width by
// flex as in the wide footer.
class SummaryLine : public QWidget {
 public:
  SummaryLine(const AppTableConfig& config, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tableFooter"));
    setMinimumHeight(AppTable::kFooterHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(0);
    for (const AppTableFooterCell& cell : config.footerCells) {
      auto* holder = new FooterCell(cell.child ? cell.child() : nullptr, true, this);
      cells.push_back(holder);
      row->addWidget(holder, std::max(1, cell.flex));
    }
  }
  std::vector<QWidget*> cells;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(role(AppColors::line), 1));
    p.setBrush(role(AppColors::wash));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

// The narrow layout: the cards and, under them, the summary line.
class NarrowTable : public QWidget {
 public:
  NarrowTable(AppTable* owner, const AppTableConfig& config) : QWidget(owner), cards(new CardList(owner, config)) {
    setObjectName(QStringLiteral("tableNarrow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(CardList::kSpacing);
    cards->setParent(this);
    column->addWidget(cards);
    if (!config.footerCells.isEmpty()) {
      summary = new SummaryLine(config, this);
      column->addWidget(summary);
    }
  }
  CardList* cards;
  SummaryLine* summary = nullptr;
};

class TableSkeleton : public QWidget {
 public:
  explicit TableSkeleton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tableSkeleton"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    for (int i = 0; i < AppTable::kSkeletonRows; ++i) column->addWidget(new AppSkeletonTableRow(4, this));
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(role(AppColors::line), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

}  // namespace

// ---------------------------------------------------------------------------

AppTable::AppTable(QWidget* parent)
    : QWidget(parent), m_breakpoint(new BreakpointWatcher(this)), m_layout(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("appTable"));
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { rebuild(); });
  rebuild();
}

AppTable::~AppTable() {
  // The wide table reads the configuration while it is torn down.
  delete m_content;
}

void AppTable::setConfig(AppTableConfig config) {
  m_config = std::move(config);
  rebuild();
}

QWidget* AppTable::textCell(const QString& text) {
  auto* label = new ElidedLabel(text);
  label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return label;
}

void AppTable::rebuild() {
  Mode mode;
  if (m_config.isLoading) {
    mode = Mode::loading;
  } else if (m_config.rowCount > 0 && !m_config.columns.isEmpty()) {
    mode = m_breakpoint->isWide() ? Mode::wide : Mode::narrow;
  } else {
    mode = Mode::empty;
  }

  // The wide grid stays while the table stays wide, keeping its scroll
  // positions and hovered row across the page's rebuilds.
  if (mode == Mode::wide && m_mode == Mode::wide && m_wide) {
    m_wide->setConfig(m_config);
    updateGeometry();
    return;
  }
  discardWidget(m_content);
  m_mode = mode;
  switch (mode) {
    case Mode::loading:
      m_content = new TableSkeleton(this);
      break;
    case Mode::wide: {
      auto* wide = new WideTable(this);
      m_wide = wide;
      m_content = wide;
      wide->setConfig(m_config);
      break;
    }
    case Mode::narrow: {
      auto* narrow = new NarrowTable(this, m_config);
      m_cardList = narrow->cards;
      m_content = narrow;
      break;
    }
    case Mode::empty: {
      EmptyState* empty = m_config.emptyState ? m_config.emptyState() : nullptr;
      if (!empty) empty = EmptyState::noData();
      empty->setParent(this);
      m_content = empty;
      break;
    }
  }
  // The cards keep their own height at the top of a taller table.
  m_layout->addWidget(m_content, 0, mode == Mode::narrow ? Qt::AlignTop : Qt::Alignment());
  m_content->show();
  updateGeometry();
}

QScrollBar* AppTable::bodyHorizontalScrollBar() const {
  return m_mode == Mode::wide && m_wide ? m_wide->horizontal() : nullptr;
}
QScrollBar* AppTable::bodyVerticalScrollBar() const {
  return m_mode == Mode::wide && m_wide ? m_wide->vertical() : nullptr;
}
std::optional<qreal> AppTable::headerOffset() const {
  if (m_mode != Mode::wide || !m_wide) return std::nullopt;
  return m_wide->headerOffset();
}
std::optional<int> AppTable::hoveredRow() const {
  if (m_mode != Mode::wide || !m_wide) return std::nullopt;
  return m_wide->hovered();
}
QWidget* AppTable::rowActionsPanel() const { return m_mode == Mode::wide && m_wide ? m_wide->actionsPanel() : nullptr; }
int AppTable::bodyHeight() const { return m_mode == Mode::wide && m_wide ? m_wide->bodyHeight() : 0; }
QWidget* AppTable::cellWidget(int row, int column) const {
  return m_mode == Mode::wide && m_wide ? m_wide->cell(row, column) : nullptr;
}
QAbstractButton* AppTable::rowButton(int row) const {
  if (m_mode == Mode::wide && m_wide) return m_wide->rowButton(row);
  if (m_mode == Mode::narrow && m_cardList) return static_cast<CardList*>(m_cardList.data())->card(row);
  return nullptr;
}
int AppTable::liveRowCount() const {
  if (m_mode == Mode::wide && m_wide) return m_wide->liveRowCount();
  if (m_mode == Mode::narrow && m_cardList) {
    return int(m_cardList->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly).size());
  }
  return 0;
}
QWidget* AppTable::footer() const {
  if (m_mode == Mode::wide && m_wide) return m_wide->footer();
  if (m_mode == Mode::narrow && m_content) return static_cast<NarrowTable*>(m_content.data())->summary;
  return nullptr;
}
QWidget* AppTable::footerCell(int index) const {
  if (m_mode == Mode::wide && m_wide) return m_wide->footerCell(index);
  if (m_mode == Mode::narrow && m_content) {
    SummaryLine* summary = static_cast<NarrowTable*>(m_content.data())->summary;
    if (summary && index >= 0 && index < int(summary->cells.size())) return summary->cells[size_t(index)];
  }
  return nullptr;
}

}  // namespace korvane
