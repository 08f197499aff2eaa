#pragma once

// Entity cards in rows of a responsive number of columns: as many as the
// width divided by (card width + gap), rounded up; every card of a row as
// tall as the tallest. The grid scrolls vertically, with 24 px below the
// last row.
//
// A long list is given as a count and a maker instead of built cards: the
// grid then holds only the rows in view and a screen's height above and
// below them (so that Tab always has a next card to go to), building their
// cards as they come near and letting go of those that scroll away; the row
// holding the keyboard focus stays, with its neighbours. The other rows keep their room, at the
// height they had when last built, or else the height of the rows built so
// far, so the scroll range is that of the whole list. The maker may be asked
// again for a card it made before; what it captures must stay valid for as
// long as the grid lives.

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/card_layout.h"

class QScrollArea;

namespace korvane {

class EqualHeightRow;

class CardGrid : public QWidget {
  Q_OBJECT

 public:
  explicit CardGrid(QList<QWidget*> cards = {}, qreal gap = kCardGridGap, qreal cardWidth = kCardGridCardWidth,
                    QWidget* parent = nullptr);

  // Replaces the cards; the grid owns them and keeps them all.
  void setCards(QList<QWidget*> cards);
  // The cards that exist now, in order: every card of a list given whole;
  // of a lazy list, those in and near the view.
  QList<QWidget*> cards() const;

  // Builds the card at an index when it comes near the view.
  using CardMaker = std::function<QWidget*(int index)>;
  // Replaces the cards with `count` cards built on demand by `make`.
  void setLazyCards(int count, CardMaker make);
  // Every card of the list, built or not.
  int cardCount() const { return m_make ? m_count : int(m_given.size()); }
  // The card at an index of the whole list, when it exists now.
  QWidget* cardAt(int index) const;

  // The rule in force at the current width (none when nothing is shown).
  std::optional<CardGridMetrics> metrics() const { return m_metrics; }
  // The rows that exist now, in order.
  QList<EqualHeightRow*> rows() const;

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int rowCount() const;
  int rowWidth() const;
  int heightOf(int row) const;
  void relayout(bool force);
  // Builds the rows that come near the view, lets go of those that left,
  // and places them all.
  void place();
  bool placeOnce();
  void buildRow(int row);
  void releaseRow(int row);
  void measure(int row);
  void forgetHeights();
  // Takes every built card out of its row, to be placed again.
  void takeBackCards();
  QWidget* takeCard(int index, bool* made);
  int focusedRow() const;
  void joinTabChain(int index, QWidget* card, const QList<QWidget*>& waiting);

  QList<QWidget*> m_given;  // a list given whole
  int m_count = 0;
  CardMaker m_make;
  qreal m_gap;
  qreal m_cardWidth;
  QScrollArea* m_scroll;
  QWidget* m_content;
  std::optional<CardGridMetrics> m_metrics;
  // Per row of the current columns: its widget when built, and its height
  // when known.
  std::vector<EqualHeightRow*> m_rows;
  std::vector<int> m_heights;
  qint64 m_measuredSum = 0;
  int m_measured = 0;
  // Cards taken out of rows that went with a change of columns, by index,
  // waiting for their new rows.
  QHash<int, QWidget*> m_spare;
  int m_total = 0;
  bool m_placing = false;
};

}  // namespace korvane
