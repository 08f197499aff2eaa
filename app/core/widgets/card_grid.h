#pragma once

// Entity cards in rows of a responsive number of columns: as many as the
// width divided by (card width + gap), rounded up; every card of a row as
// tall as the tallest. The grid scrolls vertically, with 24 px below the
// last row.

#include <QList>
#include <QWidget>

#include <optional>

#include "core/widgets/card_layout.h"

class QScrollArea;
class QVBoxLayout;

namespace korvane {

class EqualHeightRow;

class CardGrid : public QWidget {
  Q_OBJECT

 public:
  explicit CardGrid(QList<QWidget*> cards = {}, qreal gap = kCardGridGap, qreal cardWidth = kCardGridCardWidth,
                    QWidget* parent = nullptr);

  // Replaces the cards; the grid owns them.
  void setCards(QList<QWidget*> cards);
  const QList<QWidget*>& cards() const { return m_cards; }

  // The rule in force at the current width (none when nothing is shown).
  std::optional<CardGridMetrics> metrics() const { return m_metrics; }
  QList<EqualHeightRow*> rows() const { return m_rows; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout(bool force);

  QList<QWidget*> m_cards;
  qreal m_gap;
  qreal m_cardWidth;
  QScrollArea* m_scroll;
  QWidget* m_content;
  QVBoxLayout* m_column;
  QList<EqualHeightRow*> m_rows;
  std::optional<CardGridMetrics> m_metrics;
};

}  // namespace korvane
