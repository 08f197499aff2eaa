#pragma once

// Entity cards in rows of a responsive number of columns: as many as the
// width divided by (card width + gap), rounded up; every card of a row as
// tall as the tallest. The grid scrolls vertically, with 24 px below the
// last row.
//
// A long list is given as a count and a maker instead of built cards: the
// grid then builds the cards, a row at a time from the top, only as far as
// the view reaches and a screen beyond it (so that Tab always has a next
// card to go to), and keeps the room of the rows not built yet below them.

#include <QList>
#include <QWidget>

#include <functional>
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
  // The cards built so far, in order.
  const QList<QWidget*>& cards() const { return m_cards; }

  // Builds the card at an index when it first comes near the view.
  using CardMaker = std::function<QWidget*(int index)>;
  // Replaces the cards with `count` cards built on demand by `make`.
  void setLazyCards(int count, CardMaker make);
  // Every card of the list, built or not.
  int cardCount() const { return m_make ? m_count : int(m_cards.size()); }

  // The rule in force at the current width (none when nothing is shown).
  std::optional<CardGridMetrics> metrics() const { return m_metrics; }
  QList<EqualHeightRow*> rows() const { return m_rows; }

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout(bool force);
  // Builds the cards that come near the view (lazy lists only).
  void fill();
  void appendRow(const QList<QWidget*>& cards);
  void buildCards(int upTo);
  int rowHeight(EqualHeightRow* row) const;
  void updateRest();

  QList<QWidget*> m_cards;
  qreal m_gap;
  qreal m_cardWidth;
  QScrollArea* m_scroll;
  QWidget* m_content;
  QVBoxLayout* m_column;
  QList<EqualHeightRow*> m_rows;
  // The room of the rows not built yet (lazy lists only).
  QWidget* m_rest;
  int m_count = 0;
  CardMaker m_make;
  bool m_filling = false;
  std::optional<CardGridMetrics> m_metrics;
};

}  // namespace korvane
