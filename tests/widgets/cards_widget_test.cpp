/*
 * Checks cards and the containers that lay them out with real widgets: the card grid and its lazy
 * mode, the equal-height row, the project card with its hover and actions, and the stamp row. Most
 * tests put a widget into a host window, let events settle, then read geometry, text or focus.
 * Animations are moved by hand to a chosen time, so no result depends on the clock. Sample cards
 * carry their index in the title, and the lazy tests also put it in the object name, which is how
 * order is checked.
 */
#include <gtest/gtest.h>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QtTest/QTest>

#include "core/widgets/action_chip_button.h"
#include "core/widgets/app_card.h"
#include "core/widgets/app_skeleton.h"
#include "core/widgets/card_grid.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/equal_height_row.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/stamp_row.h"
#include "core/widgets/status_badge.h"
#include "table_shots.h"

namespace korvane {
namespace {

using test::hostWindow;
using test::settle;
using test::shot;

// A rich card adds a subtitle and four figures, which makes it clearly taller than a plain one.
// The tests on equal heights and covered figures rely on that.
ProjItemCardConfig sampleCard(int i, bool rich = false) {
  ProjItemCardConfig c;
  c.title = QStringLiteral("مشروع البرج السكني %1").arg(i);
  if (rich) c.subtitle = QStringLiteral("دمشق - المزة، هيكل وإكساء");
  // A function rather than a list of widgets: each call makes new badges, so one config never
  // hands the same widget to two cards.
  c.chips = [] {
    return QList<QWidget*>{StatusBadge::fromProjectStatus(ProjectStatus::active),
                           new StatusBadge(QStringLiteral("هيكل"), BadgeVariant::type)};
  };
  if (rich) {
    c.stats = {dualStat(QStringLiteral("المقبوض"), {.usd = 12500, .syp = 3500000}, MiniStatTone::ok),
               dualStat(QStringLiteral("المصروف"), {.usd = 8000, .syp = 1200000}),
               dualStat(QStringLiteral("الرصيد"), {.usd = -500, .syp = 0}, MiniStatTone::no),
               dualStat(QStringLiteral("أتعاب التنفيذ"), {.usd = 900, .syp = 10000})};
  }
  return c;
}

QList<QWidget*> cards(int n) {
  QList<QWidget*> out;
  for (int i = 0; i < n; ++i) out.append(new ProjItemCard(sampleCard(i)));
  return out;
}

// The host window takes 32 px of the width for itself, so each window is made that much wider than
// the grid under test. With four cards at 1300 px, each is (1300 - 3 * 16) / 4 = 313 wide.
TEST(CardGrid, ColumnsAndCardWidthsFollowTheGridWidth) {
  struct Case {
    int width;
    int columns;
    int cardWidth;
  };
  for (const Case& c : {Case{400, 1, 400}, Case{844, 2, 414}, Case{1300, 4, 313}}) {
    auto* grid = new CardGrid(cards(4));
    auto window = hostWindow(grid, c.width + 32, 1400);
    ASSERT_TRUE(grid->metrics().has_value()) << c.width;
    EXPECT_EQ(grid->metrics()->columns, c.columns) << c.width;
    EXPECT_EQ(grid->cards()[0]->width(), c.cardWidth) << c.width;
  }
}

TEST(CardGrid, SevenCardsInThreeColumnsLeaveTheLastAtTheStartEdge) {
  auto* grid = new CardGrid(cards(7));
  // 1000 px gives three columns, so seven cards fall into rows of 3, 3 and 1. The lone card keeps
  // the width of the others instead of stretching over its row.
  auto window = hostWindow(grid, 1000 + 32, 900);
  ASSERT_EQ(grid->metrics()->columns, 3);
  ASSERT_EQ(grid->rows().size(), 3);
  EXPECT_EQ(grid->rows()[0]->slotChildren().size(), 3);
  EXPECT_EQ(grid->rows()[2]->slotChildren().size(), 1);
  QWidget* last = grid->cards()[6];
  EXPECT_EQ(last->width(), grid->cards()[0]->width());
  // Right to left: the first card of a row and the lone last card share the right edge.
  EXPECT_EQ(last->geometry().right(), grid->cards()[0]->geometry().right());
  // In a right-to-left row the second card stands further left than the first, so the last card
  // must lie to the right of it.
  EXPECT_GT(last->geometry().left(), grid->cards()[1]->geometry().left());
  shot(window.get(), QStringLiteral("cards_grid_seven"));
}

// A lazy grid builds whole rows, in order, as far as the view reaches; the
// rows still to come keep their room, so the scroll range is that of the
// whole list; a change of columns keeps the order and whole rows.
TEST(CardGrid, ALazyListBuildsWholeRowsNearTheView) {
  constexpr int kCount = 300;
  auto* grid = new CardGrid;
  // Counts calls to the factory. Before any scrolling it must equal the number of cards held, so
  // no card has been built and thrown away.
  int made = 0;
  grid->setLazyCards(kCount, [&made](int index) {
    ++made;
    auto* card = new ProjItemCard(sampleCard(index));
    card->setObjectName(QStringLiteral("card%1").arg(index));
    return card;
  });
  auto window = hostWindow(grid, 1300 + 32, 700);
  ASSERT_TRUE(grid->metrics().has_value());
  const int columns = grid->metrics()->columns;
  ASSERT_EQ(columns, 4);
  const auto built = grid->cards().size();
  EXPECT_EQ(grid->cardCount(), kCount);
  EXPECT_EQ(made, built);
  // Under 75 of the 300 cards may exist at first, or the list isn't lazy in any useful sense.
  EXPECT_LT(built, kCount / 4);
  EXPECT_EQ(built % columns, 0);
  for (int i = 0; i < built; ++i) EXPECT_EQ(grid->cards()[i]->objectName(), QStringLiteral("card%1").arg(i));
  // The room of the rest: the content is about as tall as all the rows would be.
  auto* scroll = grid->findChild<QScrollArea*>();
  // The first row's height stands for all of them, since the sample cards differ only in their
  // number. 300 cards in 4 columns make 75 rows with 74 gaps, and the content may be off by at
  // most one row.
  const int rowHeight = grid->rows().first()->height();
  const int rows = kCount / columns;
  const int whole = rows * rowHeight + (rows - 1) * int(kCardGridGap) + 24;
  EXPECT_NEAR(scroll->widget()->height(), whole, rowHeight);

  // The grid is now 568 px wide, which gives two columns. Cards already built must be dealt out
  // again into whole rows of two, still counted from card 0.
  window->resize(600, 700);
  settle();
  ASSERT_EQ(grid->metrics()->columns, 2);
  EXPECT_EQ(grid->cards().size() % 2, 0);
  for (EqualHeightRow* row : grid->rows()) EXPECT_EQ(row->slotChildren().size(), 2);
  for (int i = 0; i < grid->cards().size(); ++i) {
    EXPECT_EQ(grid->cards()[i]->objectName(), QStringLiteral("card%1").arg(i));
  }
}

// Scrolled end to end and back, wide and narrow, a long lazy list holds only
// the rows near the view: cards that scroll away go, those that come back
// are built again, in their places and in the tab chain's order.
TEST(CardGrid, ALazyListHoldsOnlyTheRowsNearTheView) {
  constexpr int kCount = 300;
  // The two widths give four and two columns, so the rules are checked for different row sizes.
  for (const int width : {1300, 600}) {
    auto* grid = new CardGrid;
    int made = 0;
    grid->setLazyCards(kCount, [&made](int index) {
      ++made;
      auto* card = new ProjItemCard(sampleCard(index));
      card->setObjectName(QStringLiteral("card%1").arg(index));
      return card;
    });
    auto window = hostWindow(grid, width + 32, 700);
    auto* scroll = grid->findChild<QScrollArea*>();
    QScrollBar* bar = scroll->verticalScrollBar();
    const int columns = grid->metrics()->columns;
    const int rowHeight = grid->rows().first()->height();
    // Taken before any scrolling; at the far end the content must still be as tall, or the scroll
    // bar would jump as rows come and go.
    const int extent = scroll->widget()->height();
    // The rows in view and a view's height above and below, give or take one.
    const int bound = (3 * scroll->viewport()->height() / (rowHeight + int(kCardGridGap)) + 3) * columns;
    // Guards the test itself: a bound near the whole list would pass even if nothing were ever
    // dropped.
    ASSERT_LT(bound, kCount / 2) << width;
    int most = 0;
    // Counts the card widgets that exist under the grid, not the grid's own list, so a card taken
    // off the list but not destroyed would still be noticed.
    auto alive = [&] { return int(grid->findChildren<ProjItemCard*>().size()); };
    // Moves by half a page and settles each time, so the grid has to build and drop rows at every
    // stop. The maximum is read again on each pass because the content height may shift a little.
    while (bar->value() < bar->maximum()) {
      bar->setValue(bar->value() + bar->pageStep() / 2);
      settle();
      most = std::max(most, alive());
    }
    EXPECT_LE(most, bound) << width;
    EXPECT_EQ(int(grid->cards().size()), alive()) << width;
    ASSERT_NE(grid->cardAt(kCount - 1), nullptr) << width;
    EXPECT_EQ(grid->cardAt(kCount - 1)->objectName(), QStringLiteral("card%1").arg(kCount - 1));
    // The first card was dropped on the way down, and cardAt() answers null for a card that isn't
    // built at the moment.
    EXPECT_EQ(grid->cardAt(0), nullptr) << width;
    // The extent stays that of the whole list.
    EXPECT_NEAR(scroll->widget()->height(), extent, rowHeight) << width;
    shot(window.get(), QStringLiteral("cards_lazy_end_%1").arg(width));

    while (bar->value() > 0) {
      bar->setValue(bar->value() - bar->pageStep() / 2);
      settle();
      most = std::max(most, alive());
    }
    EXPECT_LE(most, bound) << width;
    // If each card were made just once, the count could not pass 300.
    EXPECT_GT(made, kCount) << width;  // built again when they came back
    const QList<QWidget*> shown = grid->cards();
    ASSERT_FALSE(shown.isEmpty());
    // Back at the top the held cards start again with card 0, so position and index agree. The
    // title is compared too, to show that a rebuilt card got the right content and not just the
    // right name.
    for (int i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i]->objectName(), QStringLiteral("card%1").arg(i)) << width;
      EXPECT_EQ(static_cast<ProjItemCard*>(shown[i])->text(), sampleCard(i).title) << width;
    }
    // Rows stand one under another in order, a gap apart, from the top.
    const QList<EqualHeightRow*> rows = grid->rows();
    EXPECT_EQ(rows.first()->y(), 0);
    for (int r = 1; r < rows.size(); ++r) {
      // bottom() is the last pixel row inside the card row, so the next one starts at bottom + 1 +
      // gap.
      EXPECT_EQ(rows[r]->y(), rows[r - 1]->geometry().bottom() + 1 + int(kCardGridGap)) << width << " row " << r;
      EXPECT_EQ(rows[r]->slotChildren().first()->objectName(), QStringLiteral("card%1").arg(r * columns));
    }
    // Tab goes from card to card in order, the cards built again included,
    // and past the last one built.
    QApplication::setActiveWindow(window.get());
    // Keyboard focus works only in the active window, hence the activation just before.
    shown.first()->setFocus(Qt::TabFocusReason);
    // Runs up to two rows past the cards held at the start. Tab can succeed there only if moving
    // the focus makes the grid scroll and build what comes next.
    for (int k = 1; k < shown.size() + 2 * columns; ++k) {
      QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
      settle();
      // Must stop the test here, as the next round sends its key to the focused widget and would
      // use a null pointer.
      ASSERT_NE(window->focusWidget(), nullptr) << width << " " << k;
      ASSERT_EQ(window->focusWidget()->objectName(), QStringLiteral("card%1").arg(k)) << width << " " << k;
    }
  }
}

// A card holding the keyboard focus stays when its row scrolls out of view,
// and a row built before it joins the tab chain before it.
TEST(CardGrid, TheFocusedCardStaysAndTabKeepsTheOrder) {
  constexpr int kCount = 200;
  auto* grid = new CardGrid;
  grid->setLazyCards(kCount, [](int index) {
    auto* card = new ProjItemCard(sampleCard(index));
    card->setObjectName(QStringLiteral("card%1").arg(index));
    return card;
  });
  auto window = hostWindow(grid, 1300 + 32, 700);
  QApplication::setActiveWindow(window.get());
  QScrollBar* bar = grid->findChild<QScrollArea*>()->verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  settle();
  // Shows that the first rows really were dropped, so that the way back up has to build them
  // again.
  ASSERT_EQ(grid->cardAt(0), nullptr);
  QWidget* middle = grid->cards().at(grid->cards().size() / 2);
  // Cuts off the four letters of "card" to get the index back from the name.
  const int index = middle->objectName().mid(4).toInt();
  middle->setFocus(Qt::TabFocusReason);
  bar->setValue(bar->maximum());
  settle();
  // The same object, not a rebuilt card with the same name: destroying it would have lost the
  // keyboard focus.
  ASSERT_EQ(grid->cardAt(index), middle);
  EXPECT_TRUE(middle->hasFocus());
  // Back up: the rows before it are built anew and come before it.
  bar->setValue(0);
  settle();
  // Qt adds a newly made widget at the end of the tab chain. The rows rebuilt after the focused
  // card must therefore be moved ahead of it, or stepping back would not reach index - 1, - 2 and
  // - 3.
  for (int k = 1; k <= 3; ++k) {
    QTest::keyClick(window->focusWidget(), Qt::Key_Backtab);
    settle();
    ASSERT_NE(window->focusWidget(), nullptr) << k;
    EXPECT_EQ(window->focusWidget()->objectName(), QStringLiteral("card%1").arg(index - k)) << k;
  }
}

// With no cards there is nothing to measure, so the grid reports no metrics although its window
// has a usable width.
TEST(CardGrid, EmptyShowsNothing) {
  auto* grid = new CardGrid(QList<QWidget*>{});
  auto window = hostWindow(grid, 900, 400);
  EXPECT_FALSE(grid->metrics().has_value());
  EXPECT_TRUE(grid->rows().isEmpty());
}

// One rich card stands beside two plain ones in the same row, and all three must take its height.
TEST(CardGrid, CardsOfARowShareTheTallestHeight) {
  QList<QWidget*> list{new ProjItemCard(sampleCard(0, true)), new ProjItemCard(sampleCard(1)),
                       new ProjItemCard(sampleCard(2))};
  auto* grid = new CardGrid(list);
  auto window = hostWindow(grid, 1000 + 32, 700);
  const int tall = list[0]->height();
  // heightForWidth() tells how tall the plain card would be on its own. The 30 px margin makes
  // sure that it really was stretched and that the heights didn't just happen to agree.
  EXPECT_GT(tall, list[1]->heightForWidth(list[1]->width()) + 30);
  EXPECT_EQ(list[1]->height(), tall);
  EXPECT_EQ(list[2]->height(), tall);
  shot(window.get(), QStringLiteral("cards_grid_equal_wide"));
  window->resize(600, 900);
  settle();
  EXPECT_EQ(grid->metrics()->columns, 2);
  shot(window.get(), QStringLiteral("cards_grid_narrow"));
}

// Real widgets with the same numbers as the pure geometry case: in 300 px the first child stands
// at 300 - 100 = 200, the second at 200 - 10 - 50 = 140. Without a given width the row asks for
// 100 + 10 + 50 = 160.
TEST(EqualHeightRow, PlacesRightToLeftAndSizesUnbounded) {
  auto* a = new QLabel(QStringLiteral("أ"));
  auto* b = new QLabel(QStringLiteral("ب\nب\nب"));
  auto* row = new EqualHeightRow({{100, a}, {50, b}}, 10);
  auto* holder = new QWidget;
  holder->setLayoutDirection(Qt::RightToLeft);
  row->setParent(holder);
  holder->resize(400, 300);
  holder->show();
  row->setGeometry(0, 0, 300, row->heightForWidth(300));
  settle();
  EXPECT_EQ(a->x(), 200);
  EXPECT_EQ(b->x(), 140);
  EXPECT_EQ(a->height(), b->height());
  EXPECT_EQ(row->sizeHint().width(), 160);
  // A negative width counts as 0, so the child takes no room instead of upsetting the sum.
  row->setWidths({-20, 50});
  EXPECT_EQ(a->width(), 0);
  // Takes the row and both labels with it, since the holder is their ancestor.
  delete holder;
}

// The gold accent is a separate flag, checked with the normal status. A finished or paused card is
// dimmed, but only the finished one also changes its background.
TEST(ProjItemCard, StatusSetsAccentOpacityAndBackground) {
  struct Case {
    ItemCardStatus status;
    bool gold;
    QRgb accent;
    qreal opacity;
    QRgb background;
  };
  for (const Case& c : {Case{ItemCardStatus::finished, false, 0xFF94A3B8, 0.65, 0xFFFAFAFA},
                        Case{ItemCardStatus::paused, false, 0xFFD97706, 0.8, 0xFFFFFFFF},
                        Case{ItemCardStatus::normal, false, 0xFF556B2F, 1.0, 0xFFFFFFFF},
                        Case{ItemCardStatus::normal, true, 0xFFBCA371, 1.0, 0xFFFFFFFF}}) {
    ProjItemCardConfig config = sampleCard(1);
    config.status = c.status;
    config.goldAccent = c.gold;
    auto* card = new ProjItemCard(config);
    auto window = hostWindow(card, 500, 200);
    EXPECT_EQ(card->accentColour(), QColor::fromRgba(c.accent));
    EXPECT_DOUBLE_EQ(card->opacity(), c.opacity);
    EXPECT_EQ(card->background(), QColor::fromRgba(c.background));
    // The accent bar stands at the right (start) edge.
    const QImage image = card->grab().toImage();
    const QColor bar = image.pixelColor(image.width() - 3, image.height() / 2);
    // Only red is compared, and loosely, because a dimmed card may blend with what lies behind it:
    // 148 at opacity 0.65 over white comes to about 185, still within 60.
    EXPECT_NEAR(bar.red(), QColor::fromRgba(c.accent).red(), 60);
  }
}

TEST(ProjItemCard, HoverLiftsAFinishedCardToFullOpacity) {
  ProjItemCardConfig config = sampleCard(1, true);
  config.status = ItemCardStatus::finished;
  config.actions = RowAction::edit | RowAction::remove;
  auto* card = new ProjItemCard(config);
  auto window = hostWindow(card, 1000, 300);
  shot(window.get(), QStringLiteral("cards_finished_rest"));
  QTest::mouseMove(card, card->rect().center());
  settle();
  ASSERT_TRUE(card->isHovered());
  // Part of the way through the transition the opacity must lie strictly between rest and full,
  // which shows that it fades and doesn't switch.
  card->transition()->setCurrentTime(150);
  EXPECT_GT(card->opacity(), 0.65);
  EXPECT_LT(card->opacity(), 1.0);
  card->transition()->setCurrentTime(ProjItemCard::kTransitionMs);
  EXPECT_DOUBLE_EQ(card->opacity(), 1.0);
  auto* actions = card->findChild<RowActions*>(QStringLiteral("cardActions"));
  ASSERT_NE(actions, nullptr);
  // The actions are revealed by an animation of their own, so finishing the card's transition
  // doesn't finish this one.
  card->revealAnimation()->setCurrentTime(ProjItemCard::kRevealMs);
  // While this attribute is set, clicks go through the actions to the card beneath. Once revealed
  // they must take the mouse themselves.
  EXPECT_FALSE(actions->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(actions->isVisible());
  EXPECT_DOUBLE_EQ(card->actionsOpacity(), 1.0);
  // Actions stand 12 px from the left and top edges.
  EXPECT_EQ(actions->pos(), QPoint(12, 12));
  shot(window.get(), QStringLiteral("cards_finished_hover"));
}

// The form of the actions follows the width: a menu when narrow, chips when wide. A card without
// actions must create neither.
TEST(ProjItemCard, ActionsOnlyWhenGivenInEitherWidth) {
  for (int width : {1000, 600}) {
    auto* bare = new ProjItemCard(sampleCard(1));
    auto window = hostWindow(bare, width, 200);
    EXPECT_EQ(bare->findChild<ActionChipButton*>(), nullptr);
    EXPECT_EQ(bare->findChild<RowActionsMenu*>(), nullptr);
  }
  ProjItemCardConfig config = sampleCard(1);
  config.actions = RowAction::remove;
  auto* card = new ProjItemCard(config);
  auto window = hostWindow(card, 600, 200);
  auto* menu = card->findChild<RowActionsMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  shot(window.get(), QStringLiteral("cards_narrow_menu"));
  window->resize(1000, 200);
  settle();
  // Widening replaces the menu instead of hiding it; a leftover would offer the same action twice.
  EXPECT_EQ(card->findChild<RowActionsMenu*>(), nullptr);
  auto chips = card->findChildren<ActionChipButton*>();
  ASSERT_EQ(chips.size(), 1);
  EXPECT_EQ(chips[0]->text(), QStringLiteral("حذف"));
}

// The actions stand in the top left corner of the card, over it: the title
// row keeps only 32 px free at its left side, so a long title runs up to
// there. The narrow menu, always shown, covers neither the title nor a figure
// or badge; the wide chips, shown while hovered, cover no figure or badge.
TEST(ProjItemCard, ActionsStandOverTheTopLeftCorner) {
  for (int width : {1000, 600}) {
    ProjItemCardConfig config = sampleCard(1, true);
    // Far too long for either width, so the title fills all the room it gets and its rectangle
    // shows where the free space begins.
    config.title = QStringLiteral(
        "مشروع البرج السكني الكبير في حي المزة بدمشق مع ملحقاته وما حولها من أبنية ومواقف وحدائق ومرافق عامة للسكان");
    config.actions = RowAction::edit | RowAction::remove;
    auto* card = new ProjItemCard(config);
    auto window = hostWindow(card, width, 300);
    auto* title = card->findChild<ElidedLabel*>(QStringLiteral("cardTitle"));
    // Brought into the card's coordinates, because the title may sit inside nested widgets while
    // the actions' geometry is compared in those of the card.
    const QRect titleRect(title->mapTo(card, QPoint(0, 0)), title->size());
    // Right to left the title starts 22 px from the right edge and ends
    // 18 + 32 px from the left one.
    EXPECT_EQ(titleRect.left(), 18 + 32) << width;
    // right() is the last column inside the title, so the free space beside it is width - 1 -
    // right.
    EXPECT_EQ(card->width() - 1 - titleRect.right(), 22) << width;
    // Hovers near the bottom of the card, away from the corner where the actions appear.
    QTest::mouseMove(card, QPoint(card->width() / 2, card->height() - 8));
    settle();
    card->revealAnimation()->setCurrentTime(ProjItemCard::kRevealMs);
    card->transition()->setCurrentTime(ProjItemCard::kTransitionMs);
    QWidget* actions = card->actions();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->isVisible()) << width;
    const QRect actionsRect = actions->geometry();
    EXPECT_EQ(actionsRect.topLeft(), QPoint(12, 12)) << width;
    EXPECT_TRUE(card->rect().contains(actionsRect)) << width;
    // Applies to the narrow menu only. The chips of a wide card may lie over the end of the title
    // while the card is hovered.
    if (width < 820) {
      EXPECT_FALSE(actionsRect.intersects(titleRect)) << width;
    }
    // Every figure and badge below the title.
    QList<QWidget*> shown;
    // findChildren() searches at any depth, so figures and badges in inner containers are checked
    // as well.
    for (auto* stat : card->findChildren<MiniStatView*>()) shown << stat;
    for (auto* badge : card->findChildren<StatusBadge*>()) shown << badge;
    ASSERT_FALSE(shown.isEmpty());
    for (QWidget* w : shown) {
      const QRect r(w->mapTo(card, QPoint(0, 0)), w->size());
      EXPECT_FALSE(actionsRect.intersects(r)) << width << " " << w->metaObject()->className();
    }
    shot(window.get(), QStringLiteral("cards_actions_corner_%1").arg(width));
  }
}

// A title that fits the card's width but the 32 px at the left is shown
// whole, with actions or without, at card widths of the grid in a wide window.
TEST(ProjItemCard, ATitleThatFitsIsNotCut) {
  const QString name = QStringLiteral("شركة الحديد والصلب للمقاولات");
  for (const int width : {320, 360, 406}) {
    for (const bool withActions : {true, false}) {
      ProjItemCardConfig config = sampleCard(1);
      config.title = name;
      if (withActions) config.actions = RowAction::edit | RowAction::remove;
      auto* card = new ProjItemCard(config);
      // The stretch added below takes the rest of the row, so the card keeps exactly this width in
      // the wide window.
      card->setFixedWidth(width);
      auto* holder = new QWidget;
      auto* row = new QHBoxLayout(holder);
      row->setContentsMargins(0, 0, 0, 0);
      row->addWidget(card);
      row->addStretch(1);
      auto window = hostWindow(holder, 1000, 200);
      auto* title = card->findChild<ElidedLabel*>(QStringLiteral("cardTitle"));
      const int needed = title->sizeHint().width();
      // A condition of the test, not a result: the name must fit between the margins. At 320 px
      // that leaves 320 - 22 - 18 - 32 = 248 px.
      ASSERT_LE(needed, width - 22 - 18 - 32) << width;
      EXPECT_EQ(title->shownText(), name) << width << " actions " << withActions;
    }
  }
}

// The card is a button: the keyboard reaches it, Enter and Space press it,
// and it is named by its title.
TEST(ProjItemCard, IsAButtonForTheKeyboard) {
  ProjItemCardConfig config = sampleCard(2);
  auto* card = new ProjItemCard(config);
  auto window = hostWindow(card, 600, 300);
  EXPECT_NE(qobject_cast<QAbstractButton*>(card), nullptr);
  EXPECT_EQ(card->accessibleName(), config.title);
  EXPECT_TRUE(card->focusPolicy() & Qt::TabFocus);
  QSignalSpy clicked(card, &QAbstractButton::clicked);
  card->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(card->hasFocus());
  // Return and Space must each press the card once, which makes the two clicks counted below.
  QTest::keyClick(card, Qt::Key_Return);
  QTest::keyClick(card, Qt::Key_Space);
  settle();
  EXPECT_EQ(clicked.count(), 2);
  EXPECT_EQ(card->actions(), nullptr);  // nothing offered

  // Its actions are signals too.
  ProjItemCardConfig offered = sampleCard(3);
  offered.actions = RowAction::edit;
  auto* withEdit = new ProjItemCard(offered);
  auto wide = hostWindow(withEdit, 1000, 300);
  QSignalSpy edits(withEdit, &ProjItemCard::editRequested);
  QTest::mouseMove(withEdit, withEdit->rect().center());
  settle();
  // The edit button may be clicked only after the reveal has ended, as the actions can let the
  // mouse through until then.
  withEdit->revealAnimation()->setCurrentTime(ProjItemCard::kRevealMs);
  auto* edit = withEdit->findChild<QAbstractButton*>(QStringLiteral("rowActionEdit"));
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  EXPECT_EQ(edits.count(), 1);
}

TEST(ProjItemCard, TapAnywhereRunsTheTapAction) {
  ProjItemCardConfig config = sampleCard(1);
  auto* card = new ProjItemCard(config);
  auto window = hostWindow(card, 600, 300);
  QSignalSpy taps(card, &QAbstractButton::clicked);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 5));
  auto* title = card->findChild<QWidget*>(QStringLiteral("cardTitle"));
  // The press is sent to the title itself, so the title has to pass it on to the card for the
  // second tap to be counted.
  QTest::mouseClick(title, Qt::LeftButton);
  EXPECT_EQ(taps.count(), 2);
}

TEST(ProjItemCard, HoverAndRestPaintWithoutPainterWarnings) {
  // Any painting warning fails the test (the shared main's handler).
  QList<QWidget*> list;
  for (ItemCardStatus status : {ItemCardStatus::finished, ItemCardStatus::paused, ItemCardStatus::normal}) {
    ProjItemCardConfig config = sampleCard(1, true);
    config.status = status;
    config.actions = RowAction::edit | RowAction::remove;
    list.append(new ProjItemCard(config));
  }
  auto* grid = new CardGrid(list);
  auto window = hostWindow(grid, 1400, 500);
  for (QWidget* w : list) {
    auto* card = static_cast<ProjItemCard*>(w);
    QTest::mouseMove(card, card->rect().center());
    settle();
    // Repaints halfway as well as at the end, since a partly faded card is painted with an opacity
    // between rest and full.
    card->transition()->setCurrentTime(ProjItemCard::kTransitionMs / 2);
    window->repaint();
    card->transition()->setCurrentTime(ProjItemCard::kTransitionMs);
    window->repaint();
    shot(window.get(), QStringLiteral("cards_hover_paint"));
  }
  // Moves the pointer off the last card, so that its way back to rest is painted too.
  QTest::mouseMove(window.get(), QPoint(2, 2));
  settle();
  window->repaint();
}

// Dollars and pounds differ here by far more than rounding, so amounts swapped between the two
// lines would show. The count is set to its end because the lines start below their final value.
TEST(DualStat, UsdLineCarriesTheUsdAmount) {
  const MiniStat stat = dualStat(QStringLiteral("المدفوع"), {.usd = 150, .syp = 2000000});
  MiniStatView view(stat);
  auto* dual = qobject_cast<CurrencyDual*>(view.value());
  ASSERT_NE(dual, nullptr);
  dual->usdLine()->animation()->setCurrentTime(1500);
  dual->sypLine()->animation()->setCurrentTime(1500);
  EXPECT_EQ(dual->usdLine()->text(), QStringLiteral("150 $"));
  EXPECT_EQ(dual->sypLine()->text(), QStringLiteral("2,000,000 ل.س"));
}

// Each item holds a function that makes its value widget, so every call here gives a strip its own
// set. Two values are currency pairs and one is a plain label.
QList<StampItem> stamps() {
  return {{QStringLiteral("إجمالي المقبوض"), [] { return new CurrencyDual(12500, 3500000); }, StampTone::normal},
          {QStringLiteral("إجمالي المصروف"), [] { return new CurrencyDual(8000, 1200000); }, StampTone::negative},
          {QStringLiteral("عدد الدفعات"), [] { return new QLabel(QStringLiteral("14")); }, StampTone::positive}};
}

TEST(StampRow, WideCellsShareTheWidthBetweenRules) {
  auto* strip = new StampRow(stamps());
  auto window = hostWindow(strip, 1032, 400);
  ASSERT_TRUE(strip->isWide());
  ASSERT_EQ(strip->width(), 1000);
  EXPECT_EQ(strip->rules().size(), 2);
  // Three cells have two rules between them, each 1 px wide: (1000 - 2) / 3 is about 332.7, so
  // cells may differ by a pixel.
  for (QWidget* cell : strip->cells()) EXPECT_NEAR(cell->width(), (1000 - 2) / 3.0, 1);
  const int h = strip->cells()[0]->height();
  for (QWidget* cell : strip->cells()) EXPECT_EQ(cell->height(), h);
  shot(window.get(), QStringLiteral("stamp_row_wide"));
}

TEST(StampRow, NarrowStacksCellsWithSeparators) {
  auto* strip = new StampRow(stamps(), true);
  auto window = hostWindow(strip, 700, 600);
  ASSERT_FALSE(strip->isWide());
  EXPECT_EQ(strip->rules().size(), 2);
  EXPECT_LT(strip->cells()[0]->y(), strip->cells()[1]->y());
  // Stacked cells take the full width of the strip, and the same two rules now separate them from
  // top to bottom.
  EXPECT_EQ(strip->cells()[0]->width(), strip->width());
  shot(window.get(), QStringLiteral("stamp_row_narrow"));
}

// An empty strip must ask for no room at all, or it would leave a blank band in a page's layout.
TEST(StampRow, NoItemsTakesNoSpace) {
  StampRow strip({});
  EXPECT_EQ(strip.sizeHint(), QSize(0, 0));
}

// Mainly a drawing check for the plain containers, with the picture as its result; the header's
// title is the one value compared.
TEST(Cards, CardSectionHeaderAndSkeletonRender) {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->addWidget(new SectionHeader(QStringLiteral("المشاريع"), new QLabel(QStringLiteral("عرض الكل"))));
  column->addWidget(new AppCard(new QLabel(QStringLiteral("محتوى البطاقة"))));
  column->addWidget(new AppSkeletonCard);
  auto window = hostWindow(holder, 900, 400);
  shot(window.get(), QStringLiteral("cards_misc"));
  EXPECT_EQ(holder->findChild<SectionHeader*>()->title(), QStringLiteral("المشاريع"));
}

}  // namespace
}  // namespace korvane
