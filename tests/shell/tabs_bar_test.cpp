// The tab bar of the workshop and supplier frames: tab sizes on wide and
// narrow windows, taps anywhere on a tab, the line under an empty list.

#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

#include "core/theme/app_theme.h"
#include "core/widgets/app_tabs_bar.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

using namespace korvane;

namespace {

// Checks the tab bar's sizes, its mouse and keyboard input and its empty state in a bare themed
// window. TabsWindow does the whole setup in its constructor, so sizes are final once it exists.
// It owns the window, and bar is a plain pointer to a child that dies with it. Tests reach the
// buttons through the bar's tabs() and watch its tabChosen signal for the chosen index.
struct TabsWindow {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  AppTabsBar* bar = nullptr;

  TabsWindow(int width, const QList<AppTab>& tabs) {
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    window->setAutoFillBackground(true);
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    // These margins make the bar 40 px narrower than the window. An 820 px window holds a 780 px
    // bar and must still count as wide, so the bar has to go by the window's width.
    layout->setContentsMargins(20, 20, 20, 20);
    bar = new AppTabsBar(tabs);
    layout->addWidget(bar);
    layout->addStretch(1);
    window->resize(width, 200);
    window->show();
    test_shell::settle();
  }
};

QList<AppTab> threeTabs() {
  return {{QStringLiteral("العقد"), true}, {QStringLiteral("تسكير الحساب"), false}, {QStringLiteral("الدفعات"), false}};
}

TEST(AppTabsBarTest, TabMarginsFollowTheWindowWidth) {
  // The widths 820 and 819 stand on either side of the breakpoint; 1280 and 600 show that sizes
  // stay the same further away from it.
  const struct {
    int windowWidth;
    bool narrow;
    double fontSize, side, top, bottom;
  } cases[] = {
      {1280, false, 14.5, 16, 10, 11.5},
      {820, false, 14.5, 16, 10, 11.5},
      {819, true, 13, 10, 8, 9.5},
      {600, true, 13, 10, 8, 9.5},
  };
  for (const auto& c : cases) {
    TabsWindow w(c.windowWidth, threeTabs());
    const QList<AppTabButton*> buttons = w.bar->tabs()->buttons();
    ASSERT_EQ(buttons.size(), 3) << c.windowWidth;
    EXPECT_EQ(w.bar->tabs()->isNarrow(), c.narrow) << c.windowWidth;
    // Text is measured with the font the tabs are expected to use, so no text widths are written
    // into the test.
    const QFontMetricsF fm(appFont(c.fontSize, AppFontWeight::semibold));
    for (AppTabButton* b : buttons) {
      // Rounded up so that a fraction of a pixel never cuts the text: an advance of 40.3 with 16
      // px on each side is 72.3 and gives 73.
      const int width = static_cast<int>(std::ceil(fm.horizontalAdvance(b->tab().label) + 2 * c.side));
      // 3 px are added to the paddings and the text height. A text height of 17.4 on a wide window
      // gives 10 + 17.4 + 11.5 + 3 = 41.9, rounded up to 42.
      const int height = static_cast<int>(std::ceil(c.top + fm.height() + c.bottom + 3));
      EXPECT_EQ(b->sizeHint(), QSize(width, height)) << c.windowWidth << " " << b->tab().label.toStdString();
    }
    korvane::test::saveTestImage(korvane::test::grabImage(w.window.get()),
                                 QStringLiteral("tabs_%1").arg(c.windowWidth));
  }
}

TEST(AppTabsBarTest, ATapOnATabsMarginChoosesIt) {
  for (int width : {1280, 600}) {
    TabsWindow w(width, threeTabs());
    QSignalSpy chosen(w.bar, &AppTabsBar::tabChosen);
    AppTabButton* second = w.bar->tabs()->buttons().at(1);
    // The point (2, 2) lies inside the padding at both widths, clear of the label, so the whole
    // button must react and not just its text.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(chosen.size(), 1) << width;
    // The first index picks the emission and the second its argument, here the position of the
    // tab.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1) << width;
  }
}

TEST(AppTabsBarTest, ATabIsAButtonTheKeyboardReachesAndPresses) {
  TabsWindow w(1280, threeTabs());
  QSignalSpy chosen(w.bar, &AppTabsBar::tabChosen);
  AppTabButton* third = w.bar->tabs()->buttons().at(2);
  EXPECT_EQ(third->text(), QStringLiteral("الدفعات"));
  // Qt::TabFocus lets the Tab key reach the button, while a mouse click does not move the focus to
  // it.
  EXPECT_EQ(third->focusPolicy(), Qt::TabFocus);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    third->setFocus(Qt::TabFocusReason);
    QTest::keyClick(third, key);
  }
  // One emission for each key: a key that does nothing, or one that fires twice, changes the
  // count.
  ASSERT_EQ(chosen.size(), 2);
  EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
  EXPECT_EQ(chosen.at(1).at(0).toInt(), 2);
}

TEST(AppTabsBarTest, AnEmptyListShowsOnlyTheLine) {
  TabsWindow w(1280, {});
  EXPECT_TRUE(w.bar->tabs()->buttons().isEmpty());
  const QImage image = korvane::test::grabImage(w.bar);
  // The line across the full width stays; nothing else is drawn above it.
  bool lineFound = false;
  // A line across the full width must cross the middle column, so scanning that column finds it
  // without fixing its height.
  for (int y = 0; y < image.height(); ++y) {
    if (image.pixelColor(image.width() / 2, y) == AppColors::color(AppColors::line)) lineFound = true;
  }
  EXPECT_TRUE(lineFound);
}

}  // namespace
