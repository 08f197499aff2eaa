// The kit's wrapping rows in a page column: a top bar whose tools wrap and a
// tool row whose buttons wrap grow to hold every line, so that no button is
// cut by its own row or covered by the widget below; a crumb longer than the
// line is elided to it instead of widening the page.

#include <gtest/gtest.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/search_box.h"
#include "core/widgets/wrap_row.h"
#include "support/event_loop.h"
#include "support/ui/test_images.h"

namespace korvane {
namespace {

using test::settle;

QRect inWindow(const QWidget* w) { return {w->mapTo(w->window(), QPoint(0, 0)), w->size()}; }

// Inside every holder up to the window, and above the widget under the row.
::testing::AssertionResult whole(const QWidget* part, const QWidget* below) {
  const QRect box = inWindow(part);
  for (const QWidget* holder = part->parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
    if (!inWindow(holder).contains(box)) {
      return ::testing::AssertionFailure()
             << part->objectName().toStdString() << " (bottom " << box.bottom() << ") cut by "
             << holder->objectName().toStdString() << " (bottom " << inWindow(holder).bottom() << ")";
    }
  }
  if (below != nullptr && box.bottom() >= inWindow(below).top()) {
    return ::testing::AssertionFailure() << part->objectName().toStdString() << " (bottom " << box.bottom()
                                         << ") under the widget below (top " << inWindow(below).top() << ")";
  }
  return ::testing::AssertionSuccess();
}

// A page column beside a 400 px band (where the sidebar stands, so that the
// window stays wide while the page is narrow): `row` above a table-like
// block that takes the rest.
struct Column {
  QWidget window;
  QWidget* below = nullptr;
  explicit Column(QWidget* row) {
    window.setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(&window);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* split = new QHBoxLayout(&window);
    split->setContentsMargins(0, 0, 0, 0);
    auto* band = new QWidget;
    band->setFixedWidth(400);
    split->addWidget(band);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    split->addWidget(page, 1);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(34, 26, 34, 20);
    column->setSpacing(0);
    column->addWidget(row);
    column->addSpacing(14);
    below = new QWidget;
    below->setObjectName(QStringLiteral("below"));
    column->addWidget(below, 1);
  }
};

QList<AppButton*> buttons(const QStringList& labels) {
  QList<AppButton*> made;
  for (const QString& label : labels) {
    auto* b = new AppButton(label, [] {});
    b->setObjectName(label);
    made << b;
  }
  return made;
}

const QStringList kLabels{QStringLiteral("تصدير Excel"), QStringLiteral("تصدير PDF"), QStringLiteral("+ دفعة لورشة"),
                          QStringLiteral("+ دفعة لمورد")};

TEST(WrappingBarsTest, ATopBarGrowsToHoldItsWrappedTools) {
  auto* bar = new PageTopBar(QStringLiteral("سجل المدفوعات"));
  bar->setSubtitle(new QLabel(QStringLiteral("كل الدفعات الصادرة في مكان واحد")));
  bar->setSearchBox(new SearchBox(QStringLiteral("بحث بالاسم، التاريخ، أو الملاحظة...")));
  const QList<AppButton*> made = buttons(kLabels);
  bar->setActions(QList<QWidget*>(made.begin(), made.end()));
  Column page(bar);
  // From wide to narrow and back, as a person drags the window's edge: the
  // bar is laid out first at one width and then at another.
  for (const int width : {1800, 960, 820, 1400, 880}) {
    page.window.resize(width, 700);
    page.window.show();
    settle();
    ASSERT_FALSE(bar->isNarrow());
    for (AppButton* b : made) EXPECT_TRUE(whole(b, page.below)) << width;
    EXPECT_TRUE(whole(bar->toolGroup(), page.below)) << width;
    EXPECT_EQ(bar->height(), bar->heightForWidth(bar->width())) << width;
    if (width == 880) test::shot(&page.window, QStringLiteral("wrapping_top_bar_880"));
  }
}

TEST(WrappingBarsTest, AToolRowGrowsToHoldItsWrappedButtons) {
  auto* row = new WrapRow(12, 10);
  row->setObjectName(QStringLiteral("toolRow"));
  auto* hint = new QLabel(QStringLiteral("أدخل هنا الكميات الفعلية (المساحات) بعد ما تنهي الورشة عملها."));
  row->flow()->addWidget(hint);
  const QList<AppButton*> made = buttons({QStringLiteral("+ تسجيل دفعة"), QStringLiteral("طباعة التسكير")});
  for (AppButton* b : made) row->flow()->addWidget(b);
  Column page(row);
  for (const int width : {1800, 1100, 960, 1400, 1000}) {
    page.window.resize(width, 500);
    page.window.show();
    settle();
    for (AppButton* b : made) EXPECT_TRUE(whole(b, page.below)) << width;
    if (width == 960) test::shot(&page.window, QStringLiteral("wrapping_tool_row_960"));
  }
  // A button shown later, on a row already laid out, wraps in sight too.
  auto* late = new AppButton(QStringLiteral("تصدير Excel"), [] {});
  late->setObjectName(QStringLiteral("late"));
  row->flow()->addWidget(late);
  late->show();
  settle();
  EXPECT_TRUE(whole(late, page.below));
}

TEST(WrappingBarsTest, ALongCrumbIsElidedToItsLine) {
  QString name;
  while (name.size() < 200) name += QStringLiteral("مشروع برج الياسمين السكني ");
  name = name.left(200);
  for (const bool longName : {false, true}) {
    const QString project = longName ? name : QStringLiteral("برج النخيل");
    auto* crumbs = new Crumbs({{QStringLiteral("الرئيسية"), QStringLiteral("/")},
                               {project, QStringLiteral("/project/P/overview")},
                               {QStringLiteral("سجل المدفوعات"), QString()}});
    Column page(crumbs);
    page.window.resize(1300, 400);
    page.window.show();
    settle();
    EXPECT_EQ(page.window.width(), 1300);
    EXPECT_LE(crumbs->minimumSizeHint().width(), 300);
    const QList<CrumbLink*> links = crumbs->links();
    ASSERT_EQ(links.size(), 3);
    CrumbLink* link = nullptr;
    for (CrumbLink* l : links) {
      if (l->text() == project) link = l;
      EXPECT_TRUE(whole(l, page.below)) << longName;
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->isElided(), longName);
    // The whole name stays one hover away.
    EXPECT_EQ(link->toolTip(), longName ? project : QString());
    // Still a link: the same name and place for assistive tools and a press.
    EXPECT_EQ(link->accessibleName(), project);
    if (longName) test::shot(&page.window, QStringLiteral("crumbs_long_name"));
  }
}

}  // namespace
}  // namespace korvane
