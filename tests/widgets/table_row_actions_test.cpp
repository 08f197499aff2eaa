/*
 * Drives the row actions, chips, empty state, skeleton line and hover reveal through shown windows
 * and simulated input, checking what they display and report. hostWindow reparents a widget into a
 * window held by a unique_ptr, so the window variable has to stay in scope while the widget is
 * used. Signals are collected in local variables or a spy. Animations are moved by setting their
 * time instead of waiting, while reports that arrive later through the event loop are awaited with
 * QTRY checks.
 */
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QtTest/QTest>

#include "core/widgets/action_chip_button.h"
#include "core/widgets/app_skeleton.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/row_actions.h"
#include "support/qtry.h"
#include "table_shots.h"

namespace korvane {
namespace {

using test::hostWindow;
using test::settle;
using test::shot;

TEST(RowActions, WideShowsChipsForTheGivenCallbacks) {
  struct Case {
    bool edit;
    bool remove;
    QStringList chips;
  };
  for (const Case& c : {Case{true, true, {"تعديل", "حذف"}}, Case{false, true, {"حذف"}}, Case{true, false, {"تعديل"}},
                        Case{false, false, {}}}) {
    // With neither flag added this stays an empty set, which is a valid input and must yield no
    // chips at all.
    RowActionSet offered;
    if (c.edit) offered |= RowAction::edit;
    if (c.remove) offered |= RowAction::remove;
    auto* actions = new RowActions(offered);
    auto window = hostWindow(actions, 900, 80);
    QStringList shown;
    for (auto* chip : actions->findChildren<ActionChipButton*>()) shown << chip->text();
    EXPECT_EQ(shown, c.chips);
    EXPECT_EQ(actions->findChild<RowActionsMenu*>(), nullptr);
    if (c.remove && !c.edit) {
      // The 6 px gap stands before the lone delete chip too.
      auto* chip = actions->findChild<ActionChipButton*>();
      EXPECT_EQ(actions->width() - chip->width(), 6);
      shot(window.get(), QStringLiteral("row_actions_delete_only"));
    }
    if (!c.edit && !c.remove) {
      EXPECT_EQ(actions->sizeHint().width(), 0);
    }
  }
}

TEST(RowActions, NarrowShowsAMenuOnlyWhenThereIsSomethingToOffer) {
  auto* none = new RowActions({});
  auto window = hostWindow(none, 600, 80);
  // The menu widget exists even when nothing is offered; its empty size hint is what keeps it from
  // taking room.
  auto* menu = none->findChild<RowActionsMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->sizeHint(), QSize(0, 0));

  auto* some = new RowActions(RowAction::edit | RowAction::remove);
  auto window2 = hostWindow(some, 600, 80);
  menu = some->findChild<RowActionsMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->sizeHint(), QSize(28, 28));
  EXPECT_EQ(menu->toolTip(), QStringLiteral("إجراءات"));
}

TEST(RowActionsMenu, ChoosingRunsTheCallbackOnlyAfterTheMenuClosed) {
  // Starts as true so that the later check fails if the delete slot never ran.
  bool menuOpenDuringDelete = true;
  int deletes = 0;
  int edits = 0;
  auto* menu = new RowActionsMenu(RowAction::edit | RowAction::remove);
  QObject::connect(menu, &RowActionsMenu::actionChosen, [&](RowAction a) {
    if (a == RowAction::edit) {
      ++edits;
      return;
    }
    ++deletes;
    // Sampled at the moment of the signal; popup() may have become null by then, so it is tested
    // before use.
    menuOpenDuringDelete = menu->popup() && menu->popup()->isVisible();
  });
  auto window = hostWindow(menu, 600, 300);
  QTest::mouseClick(menu, Qt::LeftButton);
  ASSERT_NE(menu->popup(), nullptr);
  QFrame* popup = menu->popup();
  EXPECT_TRUE(popup->isVisible());
  auto* remove = popup->findChild<QWidget*>(QStringLiteral("rowActionDelete"));
  auto* edit = popup->findChild<QWidget*>(QStringLiteral("rowActionEdit"));
  ASSERT_TRUE(remove && edit);
  EXPECT_EQ(remove->height(), 48);
  EXPECT_LT(edit->y(), remove->y());
  shot(popup, QStringLiteral("row_actions_menu_open"));
  QTest::mouseClick(remove, Qt::LeftButton);
  EXPECT_EQ(deletes, 0);  // not while the menu is on screen
  // The report comes from a later turn of the event loop, so the loop has to run before the count
  // can change.
  QTRY_COMPARE(deletes, 1);
  EXPECT_FALSE(menuOpenDuringDelete);
  EXPECT_EQ(edits, 0);

  // Dismissed: nothing runs.
  menu->open();
  menu->popup()->close();
  // Gives a wrongly queued report time to arrive before the counts are read again.
  QTest::qWait(20);
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(edits, 0);
}

TEST(RowActions, ChipsAndTheMenuAnswerTheKeyboard) {
  std::vector<RowAction> chosen;
  auto* actions = new RowActions(RowAction::edit | RowAction::remove);
  QObject::connect(actions, &RowActions::actionChosen, [&chosen](RowAction a) { chosen.push_back(a); });
  auto window = hostWindow(actions, 900, 80);
  // A widget only gets keyboard focus in an active window, which the wait on hasFocus further down
  // relies on.
  window->activateWindow();
  auto* edit = actions->findChild<ActionChipButton*>(QStringLiteral("rowActionEdit"));
  auto* remove = actions->findChild<ActionChipButton*>(QStringLiteral("rowActionDelete"));
  ASSERT_TRUE(edit && remove);
  EXPECT_TRUE(edit->focusPolicy() & Qt::TabFocus);
  EXPECT_EQ(remove->text(), QStringLiteral("حذف"));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Space);
  remove->setFocus();
  QTest::keyClick(remove, Qt::Key_Return);
  EXPECT_EQ(chosen, (std::vector<RowAction>{RowAction::edit, RowAction::remove}));

  // Narrow: Enter on the icon opens the menu with its first entry focused;
  // Enter there closes it and then reports the choice.
  chosen.clear();
  // The same RowActions switches from chips to the menu icon when its window becomes narrow, so
  // the menu can be looked up only after this resize.
  window->resize(600, 300);
  settle();
  auto* menu = actions->findChild<RowActionsMenu*>();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->accessibleName(), QStringLiteral("إجراءات"));
  menu->setFocus();
  QTest::keyClick(menu, Qt::Key_Return);
  ASSERT_NE(menu->popup(), nullptr);
  auto* entry = menu->popup()->findChild<QAbstractButton*>(QStringLiteral("rowActionEdit"));
  ASSERT_NE(entry, nullptr);
  QTRY_VERIFY(entry->hasFocus());
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_TRUE(chosen.empty());
  QTRY_COMPARE(chosen.size(), size_t(1));
  EXPECT_EQ(chosen.front(), RowAction::edit);
}

TEST(ActionChipButton, HoverTurnsTheColoursOver200ms) {
  struct Case {
    bool danger;
    // Colours are 0xAARRGGBB. The danger border 0x33A6432F is thus the danger text colour at 51 of
    // 255, a fifth opaque.
    QRgb text;
    QRgb background;
    QRgb border;
  };
  for (const Case& c :
       {Case{false, 0xFF2C3E2D, 0xFFE8E4D9, 0xFFE8E4D9}, Case{true, 0xFFA6432F, 0xFFF4E5DF, 0x33A6432F}}) {
    auto* chip = new ActionChipButton(QStringLiteral("حذف"), QString(), c.danger);
    auto window = hostWindow(chip, 300, 60);
    // Both variants look alike at rest; the danger colours appear on hover.
    EXPECT_EQ(chip->background(), QColor::fromRgba(0xFFF2EFE6));
    EXPECT_EQ(chip->foreground(), QColor::fromRgba(0xFF2C3E2D));
    QTest::mouseMove(chip, chip->rect().center());
    settle();
    ASSERT_TRUE(chip->isHovered());
    auto* animation = chip->findChild<QVariantAnimation*>();
    // Jumping to the end of the animation makes the final colours readable without waiting for
    // real time.
    animation->setCurrentTime(ActionChipButton::kHoverMs);
    EXPECT_EQ(chip->foreground().rgba(), c.text);
    EXPECT_EQ(chip->background().rgba(), c.background);
    EXPECT_EQ(chip->border().rgba(), c.border);
  }
}

TEST(EmptyState, AButtonOnlyWithAnActionLabelThatSaysItWasPressed) {
  for (const QString& label : {QStringLiteral("إضافة مشروع"), QString()}) {
    auto* empty = new EmptyState(QString(QChar(0xe156)), QStringLiteral("لا توجد مشاريع"),
                                 QStringLiteral("أضف أول مشروع."), label);
    QSignalSpy pressed(empty, &EmptyState::actionPressed);
    auto window = hostWindow(empty, 900, 400);
    auto* button = empty->findChild<QPushButton*>(QStringLiteral("emptyStateAction"));
    EXPECT_EQ(button != nullptr, !label.isEmpty());
    // The accessor has to agree with the lookup in both cases, including a null result without a
    // label.
    EXPECT_EQ(empty->actionButton(), button);
    if (button) {
      EXPECT_EQ(button->text(), label);
      shot(window.get(), QStringLiteral("empty_state_action"));
      QTest::mouseClick(button, Qt::LeftButton);
      EXPECT_EQ(pressed.size(), 1);
    }
  }
}

TEST(AppSkeleton, BandStartsAtTheCentreAndMovesLeft) {
  auto* line = new AppSkeletonLine(200, 20);
  auto window = hostWindow(line, 400, 60);
  auto brightestX = [&] {
    const QImage image = line->grab().toImage();
    int best = 0;
    // Lightness goes up to 255, so starting at 256 always accepts the first pixel; on equal values
    // the leftmost one stays.
    int bestValue = 256;
    for (int x = 0; x < image.width(); ++x) {
      const int v = image.pixelColor(x, image.height() / 2).lightness();
      if (v < bestValue) {  // the band is the darkest (most opaque line colour)
        bestValue = v;
        best = x;
      }
    }
    return best;
  };
  line->setTime(0);
  // The line is 200 px wide, so the band goes from 100 at the start to 50 after 350 ms and reaches
  // the left edge at 700 ms.
  EXPECT_NEAR(brightestX(), 100, 4);
  line->setTime(350);  // a quarter period: the band has moved a quarter width left
  EXPECT_NEAR(brightestX(), 50, 4);
  line->setTime(700);
  EXPECT_LE(brightestX(), 4);
  EXPECT_EQ(line->height(), 20);
}

TEST(HoverReveal, ActionsFadeInWhileThePointerIsOver) {
  auto* child = new QLabel(QStringLiteral("بطاقة"));
  child->setMinimumSize(300, 120);
  auto* actions = new QPushButton(QStringLiteral("تعديل"));
  auto* reveal = new HoverReveal(child, actions, 12);
  auto window = hostWindow(reveal, 500, 200);
  // Start with the pointer away from the card, wherever earlier tests left it.
  QTest::mouseMove(window.get(), QPoint(2, 2));
  settle();
  QEvent leave(QEvent::Leave);
  // The leave event is sent by hand because moving a pointer that was not over the card may
  // produce none.
  QApplication::sendEvent(reveal, &leave);
  reveal->animation()->setCurrentTime(200);
  EXPECT_DOUBLE_EQ(reveal->actionsOpacity(), 0.0);
  // While faded out the actions let the mouse through, so an unseen button cannot take a click
  // meant for the card.
  EXPECT_TRUE(actions->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(actions->pos(), QPoint(12, 12));
  QTest::mouseMove(reveal, reveal->rect().center());
  settle();
  ASSERT_TRUE(reveal->isRevealed());
  reveal->animation()->setCurrentTime(100);
  // 100 ms is half of the 200 ms fade, hence an opacity near 0.5; the margin leaves room for the
  // animation running on.
  EXPECT_NEAR(reveal->actionsOpacity(), 0.5, 0.05);
  reveal->animation()->setCurrentTime(200);
  EXPECT_DOUBLE_EQ(reveal->actionsOpacity(), 1.0);
  EXPECT_FALSE(actions->testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace
}  // namespace korvane
