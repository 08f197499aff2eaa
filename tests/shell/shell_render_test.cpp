// The shell as a person sees it: wide with the sidebar, narrow with the
// compact header and the bottom bar, the top bar stacked on a narrow window.

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>

#include "core/widgets/page_top_bar.h"
#include "support/ui/page_window.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

using namespace korvane;
using namespace korvane::test_shell;

namespace {

// Lays the shell and the page top bar out at fixed window sizes and checks where their parts land,
// by geometry, child widgets and sampled pixels. Shell tests sign in through ShellHarness, go to a
// route and then read the shell's accessors; top bar tests put a bar from makeTopBar in a bare
// right-to-left window. Geometry is read only after the window is shown and events have settled,
// because layout sizes are not final before that. Several tests also save the grabbed picture, so
// a person can look at what was measured.
QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST(ShellRenderTest, WideShowsSidebarAtTheStartEdge) {
  ShellHarness h({1280, 720});
  // The name given here is the one expected back from projectName() below, so the test covers the
  // way from the stored project to the sidebar.
  h.seedProject(QStringLiteral("P"), QStringLiteral("برج الياسمين"));
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/workshop/W/contract"));
  AppShell* shell = h.shell();
  ASSERT_NE(shell, nullptr);
  EXPECT_FALSE(shell->isNarrow());
  EXPECT_EQ(shell->bottomBar(), nullptr);
  ASSERT_NE(shell->projectSection(), nullptr);
  EXPECT_EQ(shell->projectSection()->projectName()->name(), QStringLiteral("برج الياسمين"));
  // In a right-to-left window the start edge is the right one: the sidebar begins at x = 1280 -
  // 240 = 1040 and takes the full height.
  EXPECT_EQ(shell->sidebar()->geometry(), QRect(1280 - 240, 0, 240, 720));

  const QImage image = korvane::test::grabImage(h.window.get());
  korvane::test::saveTestImage(image, QStringLiteral("shell_wide_1280x720"));
  // The samples are taken 10 px above the bottom edge. x = 1275 falls in the sidebar's columns
  // 1040 to 1279 and x = 5 in the page. They are used directly as image pixels, which matches
  // widget coordinates at a device pixel ratio of 1.
  EXPECT_EQ(at(image, 1275, 710), AppColors::color(AppColors::ink));  // sidebar on the right
  EXPECT_EQ(at(image, 5, 710), AppColors::color(AppColors::page));    // page background
}

TEST(ShellRenderTest, NarrowShowsHeaderAndBottomBar) {
  ShellHarness h({600, 800});
  h.signInUnlocked();
  h.go(QStringLiteral("/shortcuts"));
  AppShell* shell = h.shell();
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(shell->isNarrow());
  ASSERT_NE(shell->bottomBar(), nullptr);
  const auto tiles = shell->bottomBar()->tiles();
  // A fatal check, because the lines below index the list.
  ASSERT_EQ(tiles.size(), 2);
  EXPECT_EQ(tiles[0]->item().label, QStringLiteral("المشاريع"));
  EXPECT_EQ(tiles[1]->item().label, QStringLiteral("خروج"));
  // The route /shortcuts belongs to neither tile, so neither may be marked as the current one.
  EXPECT_FALSE(tiles[0]->item().active);
  EXPECT_FALSE(tiles[1]->item().active);
  // QRect::bottom() is the last row inside the rectangle, so a bar flush with the end of an 800 px
  // window reports 799.
  EXPECT_EQ(shell->bottomBar()->geometry().bottom(), 799);
  // The same sidebar widget serves as the compact header here: it sits at the top and spans the
  // whole 600 px instead of a 240 px column.
  EXPECT_EQ(shell->sidebar()->geometry().top(), 0);
  EXPECT_EQ(shell->sidebar()->width(), 600);

  const QImage image = korvane::test::grabImage(h.window.get());
  korvane::test::saveTestImage(image, QStringLiteral("shell_narrow_600x800_shortcuts"));
  EXPECT_EQ(at(image, 300, 5), AppColors::color(AppColors::ink));      // compact header
  EXPECT_EQ(at(image, 300, 798), AppColors::color(AppColors::white));  // bottom bar
}

TEST(ShellRenderTest, BreakpointIsAt820) {
  // 819 is the last narrow width and 820 the first wide one, so the two sizes pin the breakpoint
  // from both sides.
  ShellHarness h({819, 700});
  h.signInUnlocked();
  h.go(QStringLiteral("/"));
  EXPECT_TRUE(h.shell()->isNarrow());
  EXPECT_NE(h.shell()->bottomBar(), nullptr);
  // The same window is resized rather than a new one built, so the live switch is tested. The
  // checks follow directly, so the shell, its bottom bar and the sidebar's own narrow flag must
  // all have changed by the time resize() returns.
  h.resize({820, 700});
  EXPECT_FALSE(h.shell()->isNarrow());
  EXPECT_EQ(h.shell()->bottomBar(), nullptr);
  EXPECT_FALSE(h.shell()->sidebar()->isNarrow());
}

TEST(ShellRenderTest, ProjectPagesOnNarrowWindow) {
  ShellHarness h({600, 800});
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/statements/S"));
  const auto tiles = h.shell()->bottomBar()->tiles();
  // On a project route the bar holds four project tiles, not the two global ones seen on
  // /shortcuts.
  ASSERT_EQ(tiles.size(), 4);
  QStringList labels;
  for (auto* t : tiles) {
    labels << t->item().label;
    // A single statement's page is none of the four targets, so no tile is lit.
    EXPECT_FALSE(t->item().active);
  }
  EXPECT_EQ(labels, (QStringList{QStringLiteral("الورشات"), QStringLiteral("التوريدات"),
                                 QStringLiteral("سجل المدفوعات"), QStringLiteral("سجل المقبوضات")}));
  korvane::test::saveTestImage(korvane::test::grabImage(h.window.get()),
                               QStringLiteral("shell_narrow_600x800_project"));
  // Index 1 is the second label in the list above, which leads to the suppliers page.
  QTest::mouseClick(tiles[1], Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/project/P/suppliers"));
}

TEST(ShellRenderTest, SidebarLinksNavigate) {
  ShellHarness h({1280, 720});
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/workshops"));
  // The project name is itself a link: a click on it opens the overview of the project in the
  // current route.
  SidebarProjectName* name = h.shell()->projectSection()->projectName();
  QTest::mouseClick(name, Qt::LeftButton);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/project/P/overview"));
  for (auto* b : h.shell()->findChildren<SidebarNavButton*>()) {
    // The search goes through all descendants of the shell, so hidden buttons with the same label
    // are skipped. If none matches, nothing is clicked and the last check fails because the
    // location is still the overview.
    if (b->item().label == QStringLiteral("سجل التصريف") && b->isVisible()) {
      QTest::mouseClick(b, Qt::LeftButton);
      // Leaving the loop at once matters: navigation may replace sidebar buttons, and the list
      // still holds plain pointers to them.
      break;
    }
  }
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/project/P/conversions"));
}

// A top bar of a title and two actions, with or without a search box.
PageTopBar* makeTopBar(bool search, int actions) {
  // The bar is returned without a parent; the caller has to add it to a layout, which gives it an
  // owner.
  auto* bar = new PageTopBar(QStringLiteral("الدفعات"));
  if (search) {
    auto* box = new QLineEdit;
    box->setPlaceholderText(QStringLiteral("بحث"));
    bar->setSearchBox(box);
  }
  QList<QWidget*> list;
  for (int i = 0; i < actions; ++i) {
    // The first action is the primary one and the rest are outlined and numbered: three actions
    // give the add button, then exports 1 and 2.
    auto* b = new QPushButton(i == 0 ? QStringLiteral("إضافة دفعة") : QStringLiteral("تصدير PDF %1").arg(i));
    b->setProperty(AppTheme::kVariantProperty, i == 0 ? "primary" : "outlined");
    list << b;
  }
  // Called for an empty list too, so a bar with no actions takes the same path.
  bar->setActions(list);
  return bar;
}

TEST(ShellRenderTest, TopBarRowOnWideAndStackedOnNarrow) {
  struct Case {
    QSize window;
    int actions;
  };
  // Three actions are tried only on the narrow window, where the count decides between two equal
  // halves and natural button widths.
  for (const Case c : {Case{{1280, 720}, 2}, Case{{600, 800}, 2}, Case{{600, 800}, 3}}) {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(&window);
    window.setAutoFillBackground(true);
    // show() still runs styling and layout with this attribute, but no window appears on the
    // desktop.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&window);
    PageTopBar* bar = makeTopBar(true, c.actions);
    layout->addWidget(bar);
    layout->addStretch(1);
    window.resize(c.window);
    window.show();
    settle();
    const QRect title = bar->titleBlock()->geometry();
    QList<QWidget*> buttons;
    // The checks below use indexes, so they rely on the buttons coming back in the order given to
    // setActions().
    for (auto* b : bar->findChildren<QPushButton*>()) buttons << b;
    ASSERT_EQ(buttons.size(), c.actions);
    auto* search = bar->findChild<QLineEdit*>();
    // The breakpoint is compared with the window's width, not the bar's, which is smaller by the
    // layout's margins.
    if (c.window.width() >= 820) {
      EXPECT_FALSE(bar->isNarrow());
      // Title at the start (right), tools at the end (left), on one row.
      EXPECT_GT(title.left(), bar->width() / 2);
      EXPECT_LT(bar->toolGroup()->geometry().left(), bar->width() / 2);
      // The button and the search box can have different parents, so both are mapped to the bar
      // first. Their heights may differ, so tops less than 40 px apart count as one row.
      EXPECT_LT(std::abs(buttons[0]->mapTo(bar, QPoint()).y() - search->mapTo(bar, QPoint()).y()), 40);
    } else {
      EXPECT_TRUE(bar->isNarrow());
      const QRect s(search->mapTo(bar, QPoint()), search->size());
      // bottom() is the last row inside, so + 1 gives the first row below the title and 10 is the
      // gap. A title in rows 0 to 49 puts the search box at 60.
      EXPECT_EQ(s.top(), title.bottom() + 1 + 10);
      EXPECT_EQ(s.width(), bar->width());
      const QRect b0(buttons[0]->mapTo(bar, QPoint()), buttons[0]->size());
      const QRect b1(buttons[1]->mapTo(bar, QPoint()), buttons[1]->size());
      EXPECT_EQ(b0.top(), s.bottom() + 1 + 4);
      if (c.actions == 2) {
        // Two actions share the row with 8 px between them: a bar 580 px wide gives each (580 - 8)
        // / 2 = 286.
        EXPECT_EQ(b0.width(), (bar->width() - 8) / 2);
        EXPECT_EQ(b0.top(), b1.top());
      } else {
        // With three actions the buttons are not stretched to shares of the row; the first keeps
        // the width it asks for.
        EXPECT_EQ(b0.width(), buttons[0]->sizeHint().width());
      }
    }
    korvane::test::saveTestImage(
        korvane::test::grabImage(&window),
        QStringLiteral("top_bar_%1x%2_%3_actions").arg(c.window.width()).arg(c.window.height()).arg(c.actions));
  }
}

}  // namespace

namespace {

// Actions set on a bar that is already shown (a page whose project turned
// editable) are placed at once, in the wide row and in the narrow column.
TEST(ShellRenderTest, ActionsSetOnAShownTopBarArePlaced) {
  for (const QSize size : {QSize(1280, 720), QSize(600, 800)}) {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(&window);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&window);
    PageTopBar* bar = makeTopBar(true, 1);
    layout->addWidget(bar);
    layout->addStretch(1);
    window.resize(size);
    window.show();
    settle();
    auto* added = new QPushButton(QStringLiteral("+ دفعة جديدة"));
    // This replaces the action the bar was built with. The button under test comes second, so its
    // place also depends on the one before it.
    bar->setActions({new QPushButton(QStringLiteral("تصدير Excel")), added});
    settle();
    // Qt leaves a child added to a visible parent hidden until it is shown, so this fails if the
    // bar only lays new actions out.
    ASSERT_TRUE(added->isVisible());
    const QRect placed(added->mapTo(bar, QPoint()), added->size());
    EXPECT_GE(placed.width(), added->sizeHint().width()) << size.width();
    EXPECT_TRUE(QRect(QPoint(), bar->size()).contains(placed)) << size.width();
    // A parent clips its children, so fitting inside the bar is not enough: the button must also
    // fit inside the widget that directly holds it.
    EXPECT_TRUE(QRect(QPoint(), added->parentWidget()->size()).contains(added->geometry())) << size.width();
  }
}

}  // namespace

namespace {

// The narrow column: title block, 10 px, the search box and 4 px when there
// is one, the actions when there are any, then 14 px (compact) or 20 px.
TEST(ShellRenderTest, NarrowTopBarHeightIsTheSumOfItsColumn) {
  // The cases add one part at a time to the bare title, then combine all of them, so a wrong gap
  // can be traced to its part.
  const struct {
    bool search;
    int actions;
    bool compact;
  } cases[] = {
      {false, 0, false}, {false, 0, true}, {true, 0, false}, {false, 2, false}, {true, 2, true},
  };
  for (const auto& c : cases) {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(&window);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(&window);
    PageTopBar* bar = makeTopBar(c.search, c.actions);
    bar->setCompact(c.compact);
    layout->addWidget(bar);
    layout->addStretch(1);
    window.resize(600, 800);
    window.show();
    settle();
    ASSERT_TRUE(bar->isNarrow());
    // The 10 px under the title count even when neither search box nor actions follow.
    int expected = bar->titleBlock()->height() + 10;
    if (auto* search = bar->findChild<QLineEdit*>()) expected += search->height() + 4;
    // Stays 0 without buttons. At most two actions are used here, and two share one line, so a
    // single row height is enough.
    int rowHeight = 0;  // one line of actions: its tallest button
    for (auto* b : bar->findChildren<QPushButton*>()) rowHeight = std::max(rowHeight, b->height());
    expected += rowHeight;
    expected += c.compact ? 14 : 20;
    // The height asked for is compared with the heights of the children as placed. With a title of
    // 40, a search box and buttons of 38 each, and compact set, it is 40 + 10 + 38 + 4 + 38 + 14 =
    // 144.
    EXPECT_EQ(bar->heightForWidth(bar->width()), expected)
        << "search " << c.search << " actions " << c.actions << " compact " << c.compact;
  }
}

}  // namespace

namespace {

// Wide sidebar, top to bottom: brand, 14 px, the global links 3 px apart,
// the project section right after them, and the footer 14 px or more below.
TEST(ShellRenderTest, WideSidebarStacksBrandLinksAndProjectSection) {
  ShellHarness h({1280, 720});
  h.signInUnlocked();
  h.go(QStringLiteral("/project/P/overview"));
  SidebarNav* sidebar = h.shell()->sidebar();
  ASSERT_NE(sidebar, nullptr);
  auto* brand = sidebar->findChild<SidebarBrand*>();
  ASSERT_NE(brand, nullptr);
  QList<SidebarNavButton*> global;
  // Only direct children count as global links; a search of all descendants would also return the
  // links inside the project section.
  for (auto* b : sidebar->findChildren<SidebarNavButton*>(Qt::FindDirectChildrenOnly)) global << b;
  ASSERT_EQ(global.size(), 2);
  // Child order need not be screen order, so the links are sorted by y before they are compared as
  // upper and lower.
  std::sort(global.begin(), global.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
  EXPECT_EQ(brand->geometry().top(), 24);
  EXPECT_EQ(global[0]->geometry().top(), brand->geometry().bottom() + 1 + 14);
  EXPECT_EQ(global[1]->geometry().top(), global[0]->geometry().bottom() + 1);  // its 3 px are inside its margin
  // 18 px are kept free on each side, which leaves 204 px for a link.
  EXPECT_EQ(global[0]->geometry().width(), 240 - 2 * 18);
  ProjectSection* section = h.shell()->projectSection();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->geometry().top(), global[1]->geometry().bottom() + 1);
  auto* footer = sidebar->findChild<SidebarLogoutButton*>();
  ASSERT_NE(footer, nullptr);
  // 24 px stay free under the footer, so its last row is 720 - 24 - 1 = 695.
  EXPECT_EQ(footer->geometry().bottom(), 720 - 24 - 1);
  // A lower bound only: the footer is held to the bottom edge, so the gap above it takes up
  // whatever height is left over.
  EXPECT_GE(footer->geometry().top(), section->geometry().bottom() + 1 + 14);
}

TEST(ShellRenderTest, NarrowHeaderTitleIsReadable) {
  ShellHarness h({700, 800});
  h.signInUnlocked();
  h.go(QStringLiteral("/"));
  ASSERT_TRUE(h.shell()->isNarrow());
  auto* name = h.shell()->sidebar()->findChild<QLabel*>(QStringLiteral("brandName"));
  ASSERT_NE(name, nullptr);
  // pixelSize() is -1 for a font sized in points, so this also requires the size to be set in
  // pixels.
  EXPECT_GE(name->font().pixelSize(), 18);
  // A label lower than one line of its font would cut the letters off.
  EXPECT_GE(name->height(), QFontMetrics(name->font()).height());
  korvane::test::saveTestImage(korvane::test::grabImage(h.window.get()), QStringLiteral("shell_narrow_header_title"));
}

// What the screen shows after the window widens past the breakpoint is what
// the widgets draw now: no part of the bottom bar stays behind.
TEST(ShellRenderTest, WideningLeavesNoTraceOfTheBottomBar) {
  ShellHarness h({700, 800}, true);
  h.signInUnlocked();
  h.seedProject(QStringLiteral("P"), QStringLiteral("مشروع البرج"));
  h.go(QStringLiteral("/"));
  ASSERT_TRUE(h.shell()->isNarrow());
  ASSERT_NE(h.shell()->bottomBar(), nullptr);
  // Copied now, because the bottom bar is gone once the window is wide and its old area is needed
  // for the comparison.
  const QRect bar = h.shell()->bottomBar()->geometry();
  // repaint() draws at once, so the bar has really been painted before the window widens;
  // otherwise there might be nothing to leave behind.
  h.window->repaint();
  h.resize({1280, 800});
  h.settle();
  ASSERT_FALSE(h.shell()->isNarrow());
  // The bar may disappear later than the narrow flag changes, so the test waits for it.
  ASSERT_TRUE(korvane::test::settleUntil([&] { return h.shell()->bottomBar() == nullptr; }));
  // This reads what the screen holds, while grabImage() below has the widgets draw themselves
  // afresh. Both are converted to RGB32 so that alpha plays no part in comparing pixels.
  const QImage screen =
      h.window->screen()->grabWindow(h.window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage drawn = korvane::test::grabImage(h.window.get()).convertToFormat(QImage::Format_RGB32);
  korvane::test::saveTestImage(screen, QStringLiteral("shell_widened_screen"));
  korvane::test::saveTestImage(drawn, QStringLiteral("shell_widened_drawn"));
  // Fatal, because the loop uses the same coordinates in both images.
  ASSERT_EQ(screen.size(), drawn.size());
  int differing = 0;
  // The height stays 800, so the bar's old rows still exist. The scan starts 12 px above them,
  // includes the last row and stops before the sidebar's columns.
  for (int y = bar.top() - 12; y <= bar.bottom(); ++y) {
    for (int x = 0; x < 1280 - AppShell::kSidebarWidth; ++x) {
      if (screen.pixel(x, y) != drawn.pixel(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
