// A list page's top bar keeps its search box and every action in sight at
// every wide width, however often the page changes them: actions replaced,
// the search box shown once the list has records, a label growing.

#include <gtest/gtest.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/search_box.h"
#include "support/event_loop.h"
#include "support/ui/test_images.h"

namespace korvane {
namespace {

using test::settle;

// The part lies wholly inside the window and is shown.
::testing::AssertionResult inSight(const QWidget* part, const char* what) {
  if (part == nullptr) return ::testing::AssertionFailure() << what << " missing";
  if (!part->isVisible()) return ::testing::AssertionFailure() << what << " hidden";
  const QWidget* window = part->window();
  const QRect box(part->mapTo(window, QPoint(0, 0)), part->size());
  if (!window->rect().contains(box)) {
    return ::testing::AssertionFailure() << what << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
                                         << box.height() << " outside the window";
  }
  // And inside its own holder, which clips it otherwise.
  for (const QWidget* w = part; w->parentWidget() != nullptr && w != window; w = w->parentWidget()) {
    if (!w->parentWidget()->rect().contains(w->geometry())) {
      return ::testing::AssertionFailure() << what << " cut by " << w->parentWidget()->objectName().toStdString();
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TopBarRebuildTest, SearchAndActionsStayInSightAtEveryWideWidthAfterRebuilds) {
  for (const int width : {820, 1024, 1280, 1600, 1920}) {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(&window);
    window.setAutoFillBackground(true);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    // A band where the sidebar stands, and the page beside it: the bar is
    // 240 px narrower than the window, whose width decides the layout.
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    auto* sidebar = new QWidget;
    sidebar->setFixedWidth(240);
    row->addWidget(sidebar);
    auto* content = new QWidget;
    row->addWidget(content, 1);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(34, 26, 34, 60);
    auto* bar = new PageTopBar(QStringLiteral("التوريدات"));
    auto* subtitle = new QLabel(QStringLiteral("موردو المواد على هذا المشروع"));
    bar->setSubtitle(subtitle);
    // As a list page does: the search box waits hidden until there are records.
    auto* search = new SearchBox(QStringLiteral("بحث عن مورد..."));
    bar->setSearchBox(search);
    search->setVisible(false);
    layout->addWidget(bar);
    layout->addStretch(1);
    window.resize(width, 720);
    window.show();
    settle();
    ASSERT_FALSE(bar->isNarrow()) << width;

    AppButton* add = nullptr;
    for (int rebuild = 0; rebuild < 4; ++rebuild) {
      add = new AppButton(QStringLiteral("+ مورد جديد"), [] {});
      bar->setActions({add});
      settle();
    }
    // The list got its first record: the search box shows.
    search->setVisible(true);
    settle();
    const QString at = QStringLiteral("top_bar_rebuilt_%1").arg(width);
    test::shot(&window, at);
    EXPECT_TRUE(inSight(add, "add button")) << width;
    EXPECT_TRUE(inSight(search, "search box")) << width;
    EXPECT_GE(search->width(), 220) << width;
    EXPECT_GE(add->width(), add->sizeHint().width()) << width;

    // A second action and a longer label, without any resize of the window.
    auto* pdf = new AppButton(
        QStringLiteral("تصدير PDF"), [] {}, AppButtonVariant::secondary);
    add = new AppButton(QStringLiteral("+ مورد جديد"), [] {});
    bar->setActions({add, pdf});
    settle();
    pdf->setLabel(QStringLiteral("تصدير PDF لكل الموردين"));
    settle();
    EXPECT_TRUE(inSight(add, "add button after the second rebuild")) << width;
    EXPECT_TRUE(inSight(pdf, "export button")) << width;
    EXPECT_GE(pdf->width(), pdf->sizeHint().width()) << width;
    EXPECT_TRUE(inSight(search, "search box after the second rebuild")) << width;
    EXPECT_GE(search->width(), 220) << width;
    // The title stays in sight too, above or beside the tools.
    EXPECT_TRUE(inSight(bar->titleBlock(), "title")) << width;
  }
}

TEST(TopBarRebuildTest, ANarrowBarPlacesAShownSearchBoxAtOnce) {
  QWidget window;
  window.setLayoutDirection(Qt::RightToLeft);
  AppTheme::apply(&window);
  window.setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(&window);
  auto* bar = new PageTopBar(QStringLiteral("الورشات"));
  auto* search = new SearchBox(QStringLiteral("بحث عن ورشة..."));
  bar->setSearchBox(search);
  search->setVisible(false);
  auto* add = new AppButton(QStringLiteral("+ ورشة جديدة"), [] {});
  bar->setActions({add});
  layout->addWidget(bar);
  layout->addStretch(1);
  window.resize(600, 800);
  window.show();
  settle();
  const int addTopBefore = add->mapTo(&window, QPoint(0, 0)).y();
  search->setVisible(true);
  settle();
  EXPECT_TRUE(inSight(search, "search box"));
  EXPECT_TRUE(inSight(add, "add button"));
  // The search box stands above the action, across the full width.
  EXPECT_LT(search->mapTo(&window, QPoint(0, 0)).y(), add->mapTo(&window, QPoint(0, 0)).y());
  EXPECT_GT(add->mapTo(&window, QPoint(0, 0)).y(), addTopBefore);
  EXPECT_GE(search->width(), 220);
  // At the start side (the right), under the title.
  EXPECT_EQ(search->mapTo(&window, QPoint(search->width(), 0)).x(), bar->mapTo(&window, QPoint(bar->width(), 0)).x());
  test::shot(&window, QStringLiteral("top_bar_narrow_search_shown"));
}

}  // namespace
}  // namespace korvane
