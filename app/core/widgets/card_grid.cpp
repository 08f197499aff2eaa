#include "core/widgets/card_grid.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/widgets/equal_height_row.h"

namespace korvane {

namespace {
// Room below the last row.
constexpr int kBottomPadding = 24;

bool takesFocus(const QWidget* widget) { return widget->focusPolicy() != Qt::NoFocus; }

// The last widget of the card's own stretch of the tab chain that takes the
// focus: the card, or one of its actions after it.
QWidget* lastOfCard(QWidget* card) {
  QWidget* last = card;
  for (QWidget* next = card->nextInFocusChain(); next != card && card->isAncestorOf(next);
       next = next->nextInFocusChain()) {
    if (takesFocus(next)) last = next;
  }
  return last;
}
}  // namespace

CardGrid::CardGrid(QList<QWidget*> cards, qreal gap, qreal cardWidth, QWidget* parent)
    : QWidget(parent), m_gap(gap), m_cardWidth(cardWidth), m_scroll(new QScrollArea(this)), m_content(new QWidget) {
  setObjectName(QStringLiteral("cardGrid"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(m_scroll);
  m_scroll->setFrameShape(QFrame::NoFrame);
  // The grid sizes its content itself: as wide as the view, as tall as every
  // row, built or not.
  m_scroll->setWidgetResizable(false);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  m_scroll->setWidget(m_content);
  // The viewport narrows when the vertical scroll bar comes; a row asks for
  // another height through its parent.
  m_scroll->viewport()->installEventFilter(this);
  m_content->installEventFilter(this);
  connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
  setCards(std::move(cards));
}

void CardGrid::setCards(QList<QWidget*> cards) {
  takeBackCards();
  for (QWidget* old : std::as_const(m_spare)) {
    if (!cards.contains(old)) old->deleteLater();
  }
  m_spare.clear();
  for (QWidget* old : std::as_const(m_given)) {
    if (!cards.contains(old)) old->deleteLater();
  }
  m_make = nullptr;
  m_count = 0;
  m_given = std::move(cards);
  for (QWidget* card : std::as_const(m_given)) {
    card->setParent(m_content);
    card->hide();
  }
  relayout(true);
}

void CardGrid::setLazyCards(int count, CardMaker make) {
  takeBackCards();
  for (QWidget* old : std::as_const(m_spare)) old->deleteLater();
  m_spare.clear();
  for (QWidget* old : std::as_const(m_given)) old->deleteLater();
  m_given.clear();
  m_count = std::max(0, count);
  m_make = std::move(make);
  relayout(true);
}

QList<QWidget*> CardGrid::cards() const {
  if (!m_make) return m_given;
  QList<QWidget*> out;
  for (EqualHeightRow* row : m_rows) {
    if (row) out.append(row->slotChildren());
  }
  return out;
}

QWidget* CardGrid::cardAt(int index) const {
  if (index < 0 || index >= cardCount()) return nullptr;
  if (!m_make) return m_given[index];
  if (!m_metrics) return nullptr;
  const EqualHeightRow* row = m_rows[std::size_t(index / m_metrics->columns)];
  return row ? row->slotChildren().at(index % m_metrics->columns) : nullptr;
}

QList<EqualHeightRow*> CardGrid::rows() const {
  QList<EqualHeightRow*> out;
  for (EqualHeightRow* row : m_rows) {
    if (row) out.append(row);
  }
  return out;
}

QSize CardGrid::sizeHint() const { return QSize(qCeil(m_cardWidth), m_total); }

void CardGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout(false);
}

bool CardGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
    relayout(false);
  } else if (watched == m_content && event->type() == QEvent::LayoutRequest) {
    // A card asks for another height: its row is measured again.
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
      if (m_rows[r]) measure(int(r));
    }
    place();
  }
  return QWidget::eventFilter(watched, event);
}

int CardGrid::rowCount() const { return m_metrics ? (cardCount() + m_metrics->columns - 1) / m_metrics->columns : 0; }

int CardGrid::heightOf(int row) const {
  const int known = m_heights[std::size_t(row)];
  if (known >= 0) return known;
  // A row not built yet is taken to be as tall as those built, on average.
  return m_measured > 0 ? int(m_measuredSum / m_measured) : 0;
}

void CardGrid::measure(int row) {
  const int height = m_rows[std::size_t(row)]->heightForWidth(rowWidth());
  int& known = m_heights[std::size_t(row)];
  if (known >= 0) {
    m_measuredSum -= known;
  } else {
    ++m_measured;
  }
  known = height;
  m_measuredSum += height;
}

void CardGrid::forgetHeights() {
  m_heights.assign(std::size_t(rowCount()), -1);
  m_measuredSum = 0;
  m_measured = 0;
}

int CardGrid::rowWidth() const {
  // The viewport's width, less a vertical scroll bar.
  return m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : width();
}

void CardGrid::relayout(bool force) {
  const int width = rowWidth();
  const std::optional<CardGridMetrics> metrics =
      cardCount() == 0 ? std::nullopt : cardGridMetrics(width, m_cardWidth, m_gap);
  if (!force && metrics == m_metrics) {
    place();
    return;
  }
  const bool sameColumns = !force && metrics && m_metrics && metrics->columns == m_metrics->columns;
  if (sameColumns) {
    // The same rows at another card width: each is measured again.
    m_metrics = metrics;
    forgetHeights();
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
      if (!m_rows[r]) continue;
      m_rows[r]->setWidths(std::vector<double>(m_rows[r]->slotChildren().size(), metrics->cardWidth));
      measure(int(r));
    }
    place();
    return;
  }
  // Other rows: the cards built so far wait to be placed in them, and keep
  // the keyboard focus they had.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const bool focusInside = focus && m_content->isAncestorOf(focus);
  takeBackCards();
  m_metrics = metrics;
  m_rows.assign(std::size_t(rowCount()), nullptr);
  forgetHeights();
  place();
  if (focusInside && focus && focus->isVisible() && !focus->hasFocus()) focus->setFocus(Qt::OtherFocusReason);
}

void CardGrid::takeBackCards() {
  // Hiding a card that has the focus moves the focus on, which may scroll.
  const QScopedValueRollback guard(m_placing, true);
  const int columns = m_metrics ? m_metrics->columns : 1;
  for (std::size_t r = 0; r < m_rows.size(); ++r) {
    EqualHeightRow* row = m_rows[r];
    if (!row) continue;
    const QList<QWidget*> children = row->slotChildren();
    for (int i = 0; i < children.size(); ++i) {
      children[i]->hide();
      children[i]->setParent(m_content);
      if (m_make) m_spare.insert(int(r) * columns + i, children[i]);
    }
    delete row;
  }
  m_rows.clear();
  m_heights.clear();
}

QWidget* CardGrid::takeCard(int index, bool* made) {
  *made = false;
  if (QWidget* spare = m_spare.take(index)) return spare;
  if (!m_make) return m_given[index];
  QWidget* card = m_make(index);
  card->setParent(m_content);
  *made = true;
  return card;
}

void CardGrid::place() {
  if (m_placing) return;
  QScrollBar* bar = m_scroll->verticalScrollBar();
  // Placing changes the content's height, which may move the view.
  for (int pass = 0; pass < 4; ++pass) {
    const int value = bar->value();
    {
      const QScopedValueRollback guard(m_placing, true);
      for (int again = 0; again < 4 && placeOnce(); ++again) {
      }
    }
    if (bar->value() == value) break;
  }
  // Cards that did not come back with a change of columns go.
  for (QWidget* card : std::as_const(m_spare)) card->deleteLater();
  m_spare.clear();
}

// True when a row built here turned out taller or shorter than the room
// kept for it, so that the view is worked out again.
bool CardGrid::placeOnce() {
  QScrollBar* bar = m_scroll->verticalScrollBar();
  const int rows = rowCount();
  const int width = rowWidth();
  if (rows == 0) {
    m_total = 0;
    m_content->resize(std::max(0, width), 0);
    updateGeometry();
    return false;
  }
  // The first row gives the others their height until they are built.
  if (m_measured == 0 && !m_rows[0]) buildRow(0);
  const int view = bar->value();
  const int viewHeight = std::max(1, m_scroll->viewport()->height());
  const int margin = viewHeight;
  const int top = view - margin;
  const int bottom = view + viewHeight + margin;
  const int keep = focusedRow();
  bool changed = false;
  int shift = 0;
  int y = 0;
  for (int r = 0; r < rows; ++r) {
    const int before = heightOf(r);
    // The row holding the focus stays, with a row on each side so that Tab
    // and Shift+Tab find the cards beside it.
    const bool wanted = !m_make || (y < bottom && y + before > top) || (keep >= 0 && std::abs(r - keep) <= 1);
    if (wanted && !m_rows[std::size_t(r)]) {
      buildRow(r);
      if (heightOf(r) != before) {
        changed = true;
        // A row above the view keeps what is in view where it was.
        if (y + before <= view) shift += heightOf(r) - before;
      }
    } else if (!wanted && m_rows[std::size_t(r)]) {
      releaseRow(r);
    }
    y += heightOf(r) + int(m_gap);
  }
  // Every row at its place, and the content as tall as all of them.
  y = 0;
  for (int r = 0; r < rows; ++r) {
    if (EqualHeightRow* row = m_rows[std::size_t(r)]) {
      row->setGeometry(0, y, width, heightOf(r));
      if (row->isHidden()) row->show();
    }
    y += heightOf(r) + int(m_gap);
  }
  const int total = y - int(m_gap) + kBottomPadding;
  if (total != m_total) {
    m_total = total;
    updateGeometry();
  }
  if (m_content->size() != QSize(width, total)) m_content->resize(width, total);
  if (shift != 0) bar->setValue(bar->value() + shift);
  return changed;
}

void CardGrid::buildRow(int row) {
  const int columns = m_metrics->columns;
  const int from = row * columns;
  const int to = std::min(cardCount(), from + columns);
  QList<EqualHeightSlot> items;
  QList<QWidget*> made;
  for (int i = from; i < to; ++i) {
    bool fresh = false;
    items.append({m_metrics->cardWidth, takeCard(i, &fresh)});
    if (fresh) made.append(items.last().child);
  }
  auto* widget = new EqualHeightRow(items, m_gap, m_content);
  m_rows[std::size_t(row)] = widget;
  // The new cards join the tab chain in order, each after the one before.
  for (int i = from; i < to; ++i) {
    QWidget* card = items[i - from].child;
    if (!made.contains(card)) continue;
    made.removeOne(card);
    joinTabChain(i, card, made);
  }
  measure(row);
}

void CardGrid::releaseRow(int row) {
  // Later: a card's own event (a key press moving the focus, which scrolls)
  // may still be on the stack.
  EqualHeightRow* widget = std::exchange(m_rows[std::size_t(row)], nullptr);
  widget->hide();
  widget->deleteLater();
}

int CardGrid::focusedRow() const {
  QWidget* focus = QApplication::focusWidget();
  if (!m_make || !focus || !m_content->isAncestorOf(focus)) return -1;
  for (std::size_t r = 0; r < m_rows.size(); ++r) {
    if (m_rows[r] && m_rows[r]->isAncestorOf(focus)) return int(r);
  }
  return -1;
}

// A new card joins the tab chain (with its actions) after the nearest card
// before it that exists, else before the nearest one after it, rather than
// after the last widget of the window. `waiting` are new cards that have
// not joined yet.
void CardGrid::joinTabChain(int index, QWidget* card, const QList<QWidget*>& waiting) {
  auto outside = [&](QWidget* w) {
    if (w == card || card->isAncestorOf(w)) return false;
    for (QWidget* other : waiting) {
      if (w == other || other->isAncestorOf(w)) return false;
    }
    return true;
  };
  QWidget* after = nullptr;
  for (int i = index - 1; i >= 0 && !after; --i) {
    QWidget* before = cardAt(i);
    if (before && outside(before)) after = lastOfCard(before);
  }
  for (int i = index + 1; i < cardCount() && !after; ++i) {
    QWidget* next = cardAt(i);
    if (!next || !outside(next)) continue;
    for (QWidget* w = next->previousInFocusChain(); w != next; w = w->previousInFocusChain()) {
      if (takesFocus(w) && outside(w)) {
        after = w;
        break;
      }
    }
    break;
  }
  if (!after || !takesFocus(card)) return;
  QList<QWidget*> block{card};
  for (QWidget* w = card->nextInFocusChain(); w != card && card->isAncestorOf(w); w = w->nextInFocusChain()) {
    if (takesFocus(w)) block.append(w);
  }
  for (QWidget* w : std::as_const(block)) {
    QWidget::setTabOrder(after, w);
    after = w;
  }
}

}  // namespace korvane
