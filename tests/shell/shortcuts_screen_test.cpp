// The shortcut guide: both lists, side by side from 624 px of card content.

#include <gtest/gtest.h>
#include <QLabel>

#include "features/shortcuts/shortcuts_screen.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

using namespace korvane;
using namespace korvane::test_shell;

namespace {

// Checks the shortcut guide's card alone at the two widths on either side of its breakpoint, then
// its entries on the routed page. The first test sizes the card by hand, while the second lets the
// shell place it and reads the labels inside its two lists.
TEST(ShortcutsScreenTest, ListsSideBySideFrom624Content) {
  ShortcutsCard card;
  card.setLayoutDirection(Qt::RightToLeft);
  card.setAttribute(Qt::WA_DontShowOnScreen);
  card.show();
  // 30 px padding on each side.
  card.resize(624 + 60, card.heightForWidth(624 + 60));
  settle();
  EXPECT_TRUE(card.isSideBySide());
  EXPECT_GT(card.firstList()->x(), card.secondList()->x()) << "the first list stands on the right";
  EXPECT_EQ(card.firstList()->y(), card.secondList()->y());
  // Two equal columns with 24 px between them: (624 - 24) / 2 = 300.
  EXPECT_EQ(card.firstList()->width(), (624 - 24) / 2);

  card.resize(623 + 60, card.heightForWidth(623 + 60));
  settle();
  EXPECT_FALSE(card.isSideBySide());
  // One pixel less puts the second list under the first. The strict comparison also asks for a gap
  // between them.
  EXPECT_GT(card.secondList()->y(), card.firstList()->y() + card.firstList()->height());
  // Stacked lists take the full content width, not half of it.
  EXPECT_EQ(card.firstList()->width(), 623);
}

TEST(ShortcutsScreenTest, EntriesInOrderAndTheLastTipHasNoLabel) {
  ShellHarness h;
  h.signInUnlocked();
  h.go(QStringLiteral("/shortcuts"));
  auto* screen = qobject_cast<ShortcutsScreen*>(h.page());
  ASSERT_NE(screen, nullptr);
  QStringList labels;
  // The entries are found by object name, and the key is read from a property, apart from the text
  // that is displayed.
  for (auto* l : screen->card()->firstList()->findChildren<QLabel*>(QStringLiteral("bulletEntry"))) {
    labels << l->property("entryLabel").toString();
  }
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Alt + N"), QStringLiteral("Alt + S"), QStringLiteral("Alt + P"),
                                 QStringLiteral("Alt + E"), QStringLiteral("Alt + K"), QStringLiteral("Esc")}));
  const auto tips = screen->card()->secondList()->findChildren<QLabel*>(QStringLiteral("bulletEntry"));
  ASSERT_EQ(tips.size(), 3);
  EXPECT_TRUE(tips[2]->property("entryLabel").toString().isEmpty());
  // Without a label the separator must go too, or the tip would begin with a stray colon.
  EXPECT_FALSE(tips[2]->text().contains(QStringLiteral(" : ")));
  EXPECT_TRUE(tips[1]->text().contains(QStringLiteral("Enter : ")));
  EXPECT_TRUE(screen->card()->isSideBySide());
  korvane::test::saveTestImage(korvane::test::grabImage(h.window.get()), QStringLiteral("shortcuts_wide_1280x720"));
}

}  // namespace
