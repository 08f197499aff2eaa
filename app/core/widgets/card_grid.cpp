#include "core/widgets/card_grid.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/widgets/equal_height_row.h"

namespace korvane {

namespace {
// A lazy list builds at least this many cards, however small the view.
constexpr int kAlwaysBuilt = 24;
}  // namespace

CardGrid::CardGrid(QList<QWidget*> cards, qreal gap, qreal cardWidth, QWidget* parent)
    : QWidget(parent),
      m_gap(gap),
      m_cardWidth(cardWidth),
      m_scroll(new QScrollArea(this)),
      m_content(new QWidget),
      m_rest(new QWidget) {
  setObjectName(QStringLiteral("cardGrid"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(m_scroll);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setWidgetResizable(true);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  m_column = new QVBoxLayout(m_content);
  m_column->setContentsMargins(0, 0, 0, 24);
  m_column->setSpacing(int(gap));
  m_rest->setObjectName(QStringLiteral("cardGridRest"));
  m_rest->hide();
  m_column->addWidget(m_rest);
  m_column->addStretch(1);
  m_scroll->setWidget(m_content);
  // The viewport narrows when the vertical scroll bar comes.
  m_scroll->viewport()->installEventFilter(this);
  connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
  setCards(std::move(cards));
}

void CardGrid::setCards(QList<QWidget*> cards) {
  for (QWidget* old : std::as_const(m_cards)) {
    if (!cards.contains(old)) old->deleteLater();
  }
  m_make = nullptr;
  m_count = 0;
  m_cards = std::move(cards);
  for (QWidget* card : std::as_const(m_cards)) card->setParent(m_content);
  relayout(true);
}

void CardGrid::setLazyCards(int count, CardMaker make) {
  for (QWidget* old : std::as_const(m_cards)) old->deleteLater();
  m_cards.clear();
  m_count = std::max(0, count);
  m_make = std::move(make);
  relayout(true);
}

QSize CardGrid::sizeHint() const { return QSize(qCeil(m_cardWidth), m_content->sizeHint().height()); }

void CardGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout(false);
  fill();
}

bool CardGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
    relayout(false);
    fill();
  }
  return QWidget::eventFilter(watched, event);
}

void CardGrid::relayout(bool force) {
  // The width the rows get: the viewport's, less a vertical scroll bar.
  const int width = m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : this->width();
  const std::optional<CardGridMetrics> metrics =
      cardCount() == 0 ? std::nullopt : cardGridMetrics(width, m_cardWidth, m_gap);
  if (!force && metrics == m_metrics) return;
  const bool sameColumns = !force && metrics && m_metrics && metrics->columns == m_metrics->columns;
  m_metrics = metrics;

  if (sameColumns) {
    for (EqualHeightRow* row : std::as_const(m_rows)) {
      row->setWidths(std::vector<double>(row->slotChildren().size(), metrics->cardWidth));
    }
    updateRest();
    return;
  }
  // Take the cards back before the old rows go.
  for (QWidget* card : std::as_const(m_cards)) card->setParent(m_content);
  qDeleteAll(m_rows);
  m_rows.clear();
  if (!metrics) {
    for (QWidget* card : std::as_const(m_cards)) card->hide();
    updateRest();
    return;
  }
  // Whole rows of a lazy list: the last one built is full unless it ends the list.
  if (m_make) buildCards((int(m_cards.size()) + metrics->columns - 1) / metrics->columns * metrics->columns);
  int index = 0;
  for (int size : cardGridRowSizes(int(m_cards.size()), metrics->columns)) {
    appendRow(m_cards.mid(index, size));
    index += size;
  }
  updateRest();
  fill();
}

void CardGrid::appendRow(const QList<QWidget*>& cards) {
  QList<EqualHeightSlot> items;
  for (QWidget* card : cards) items.append({m_metrics->cardWidth, card});
  auto* row = new EqualHeightRow(items, m_gap, m_content);
  m_column->insertWidget(m_column->indexOf(m_rest), row);
  m_rows.append(row);
}

void CardGrid::buildCards(int upTo) {
  upTo = std::min(upTo, m_count);
  while (int(m_cards.size()) < upTo) {
    QWidget* card = m_make(int(m_cards.size()));
    card->setParent(m_content);
    // Tab goes on from the card before, wherever the new one joined the chain.
    if (!m_cards.isEmpty()) QWidget::setTabOrder(m_cards.last(), card);
    m_cards.append(card);
  }
}

int CardGrid::rowHeight(EqualHeightRow* row) const { return row->heightForWidth(m_scroll->viewport()->width()); }

void CardGrid::fill() {
  if (!m_make || m_filling || !m_metrics) return;
  const QScopedValueRollback guard(m_filling, true);
  const int columns = m_metrics->columns;
  // Built down to a screen below the bottom of the view.
  const int reach = m_scroll->verticalScrollBar()->value() + 2 * std::max(1, m_scroll->viewport()->height());
  int built = 0;
  for (EqualHeightRow* row : std::as_const(m_rows)) built += rowHeight(row) + int(m_gap);
  bool grew = false;
  while (int(m_cards.size()) < m_count && (built < reach || m_cards.size() < kAlwaysBuilt)) {
    const int from = int(m_cards.size());
    buildCards(from + columns);
    appendRow(m_cards.mid(from));
    built += rowHeight(m_rows.last()) + int(m_gap);
    grew = true;
  }
  if (grew) updateRest();
}

void CardGrid::updateRest() {
  const int left = m_count - int(m_cards.size());
  if (!m_make || left <= 0 || !m_metrics || m_rows.isEmpty()) {
    m_rest->hide();
    return;
  }
  // The rows to come are taken to be as tall as those built, on average.
  int built = 0;
  for (EqualHeightRow* row : std::as_const(m_rows)) built += rowHeight(row);
  const int rows = (left + m_metrics->columns - 1) / m_metrics->columns;
  const int average = built / int(m_rows.size());
  m_rest->setFixedHeight(rows * average + (rows - 1) * int(m_gap));
  m_rest->show();
}

}  // namespace korvane
