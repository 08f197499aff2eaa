/*
 * Builds the widgets between which cardListContent() chooses. Each is returned without a parent,
 * so the caller has to place or delete it.
 */
#include "core/widgets/card_list_content.h"

#include "core/widgets/app_skeleton.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/kit_icons.h"

namespace korvane {

namespace {
constexpr int kSkeletons = 4;
// The skeletons and the real grid share these sizes, so the columns stay put when the cards
// arrive. They equal kCardGridCardWidth and kCardGridGap but are separate constants.
constexpr qreal kCardWidth = 406;
constexpr qreal kGap = 16;
}  // namespace

QWidget* cardListLoading() {
  QList<QWidget*> skeletons;
  for (int i = 0; i < kSkeletons; ++i) skeletons << new AppSkeletonCard;
  return new CardGrid(skeletons, kGap, kCardWidth);
}

QWidget* cardListEmpty(const CardListTexts& texts) {
  auto* empty = new EmptyState(texts.emptyIcon, texts.emptyTitle, texts.emptyBody);
  empty->setObjectName(texts.emptyName);
  return empty;
}

QWidget* cardListNoMatches() {
  auto* empty =
      new EmptyState(KitIcons::searchOff, QStringLiteral("لا نتائج مطابقة"), QStringLiteral("جرّب كلمة بحث مختلفة."));
  empty->setObjectName(QStringLiteral("noMatches"));
  return empty;
}

CardGrid* cardListGrid(const CardListTexts& texts, int count, CardGrid::CardMaker make) {
  auto* grid = new CardGrid({}, kGap, kCardWidth);
  grid->setObjectName(texts.gridName);
  // Only the count and the maker are handed over here; no card is built in this function.
  grid->setLazyCards(count, std::move(make));
  return grid;
}

}  // namespace korvane
