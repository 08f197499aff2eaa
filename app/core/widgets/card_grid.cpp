#include "core/widgets/card_grid.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/widgets/equal_height_row.h"

namespace korvane {

CardGrid::CardGrid(QList<QWidget*> cards, qreal gap, qreal cardWidth, QWidget* parent)
    : QWidget(parent), m_gap(gap), m_cardWidth(cardWidth), m_scroll(new QScrollArea(this)), m_content(new QWidget) {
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
  m_column->addStretch(1);
  m_scroll->setWidget(m_content);
  // The viewport narrows when the vertical scroll bar comes.
  m_scroll->viewport()->installEventFilter(this);
  setCards(std::move(cards));
}

void CardGrid::setCards(QList<QWidget*> cards) {
  for (QWidget* old : std::as_const(m_cards)) {
    if (!cards.contains(old)) old->deleteLater();
  }
  m_cards = std::move(cards);
  for (QWidget* card : std::as_const(m_cards)) card->setParent(m_content);
  relayout(true);
}

QSize CardGrid::sizeHint() const { return QSize(qCeil(m_cardWidth), m_content->sizeHint().height()); }

void CardGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout(false);
}

bool CardGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) relayout(false);
  return QWidget::eventFilter(watched, event);
}

void CardGrid::relayout(bool force) {
  // The width the rows get: the viewport's, less a vertical scroll bar.
  const int width = m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : this->width();
  const std::optional<CardGridMetrics> metrics =
      m_cards.isEmpty() ? std::nullopt : cardGridMetrics(width, m_cardWidth, m_gap);
  if (!force && metrics == m_metrics) return;
  const bool sameColumns = !force && metrics && m_metrics && metrics->columns == m_metrics->columns;
  m_metrics = metrics;

  if (sameColumns) {
    for (EqualHeightRow* row : std::as_const(m_rows)) {
      row->setWidths(std::vector<double>(row->slotChildren().size(), metrics->cardWidth));
    }
    return;
  }
  // Take the cards back before the old rows go.
  for (QWidget* card : std::as_const(m_cards)) card->setParent(m_content);
  qDeleteAll(m_rows);
  m_rows.clear();
  if (!metrics) {
    for (QWidget* card : std::as_const(m_cards)) card->hide();
    return;
  }
  int index = 0;
  for (int size : cardGridRowSizes(int(m_cards.size()), metrics->columns)) {
    QList<EqualHeightSlot> items;
    for (int i = 0; i < size; ++i) items.append({metrics->cardWidth, m_cards[index++]});
    auto* row = new EqualHeightRow(items, m_gap, m_content);
    m_column->insertWidget(m_column->count() - 1, row);
    m_rows.append(row);
  }
}

}  // namespace korvane
