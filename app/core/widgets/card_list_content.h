#pragma once

// The content of a page that lists entities as cards (workshops, suppliers):
// skeleton cards while the list loads, nothing after a failed read (not the
// list from before it), an empty state when there is no entity and another
// when the search matches none, else the grid of the cards, each built when
// it comes near the view and again when it comes back after scrolling away
// (so `build` is asked again, with the state of that moment).

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

#include "core/state/async_value.h"
#include "core/widgets/card_grid.h"

namespace korvane {

struct CardListTexts {
  QString emptyIcon;  // the glyph of the state with no entity
  QString emptyTitle;
  QString emptyBody;
  QString emptyName;  // the object names of that state and of the grid
  QString gridName;
};

QWidget* cardListLoading();
QWidget* cardListEmpty(const CardListTexts& texts);
QWidget* cardListNoMatches();
CardGrid* cardListGrid(const CardListTexts& texts, int count, CardGrid::CardMaker make);

// filter(all) gives the entities the search keeps; build(entity) one card.
template <typename T, typename Filter, typename Build>
QWidget* cardListContent(const AsyncValue<std::vector<T>>& state, const CardListTexts& texts, Filter filter,
                         Build build) {
  if (state.hasError()) return new QWidget;
  if (!state.hasValue()) return cardListLoading();
  const std::vector<T>& all = *state.value();
  if (all.empty()) return cardListEmpty(texts);
  std::vector<T> shown = filter(all);
  if (shown.empty()) return cardListNoMatches();
  const int count = int(shown.size());
  return cardListGrid(texts, count,
                      [shown = std::move(shown), build](int index) { return build(shown[std::size_t(index)]); });
}

}  // namespace korvane
