// The dashboard where a person meets it: at "/" inside the application shell,
// wide and narrow, with the projects seeded through the database.

#include <gtest/gtest.h>

#include <QImage>
#include <QLayout>
#include <QStackedWidget>
#include <QTest>

#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/proj_item_card.h"
#include "features/projects/presentation/dashboard_screen.h"
#include "features/projects/presentation/project_modal_form.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

namespace korvane::test {
namespace {

using test_shell::ShellHarness;

int projectCards(QWidget* page) {
  int n = 0;
  for (auto* c : page->findChildren<ProjItemCard*>()) n += c->objectName().startsWith("projectCard:") ? 1 : 0;
  return n;
}

TEST(DashboardShellTest, TheHomePageListsTheProjectsWideAndNarrow) {
  for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
    ShellHarness h(size);
    h.seedProject(QStringLiteral("P1"), QStringLiteral("برج الياسمين"));
    h.seedProject(QStringLiteral("P2"), QStringLiteral("مشروع مدرسة القرية"));
    h.signInUnlocked();
    h.go(QStringLiteral("/"));
    auto* dashboard = qobject_cast<DashboardScreen*>(h.page());
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(dashboard->objectName(), "DashboardScreen");
    ASSERT_TRUE(QTest::qWaitFor([&] {
      h.settle();
      return projectCards(dashboard) == 2;
    }));
    shot(h.window.get(), QStringLiteral("dashboard_shell_%1x%2").arg(size.width()).arg(size.height()));
  }
}

// A card's name takes the width of its title row but the 32 px kept at the
// left, where the actions stand over the card: a name that fits is never cut
// for the actions' sake, in any wide window.
TEST(DashboardShellTest, ACardNameThatFitsIsShownWhole) {
  const QStringList names{QStringLiteral("برج الياسمين السكني"), QStringLiteral("شركة الحديد والصلب"),
                          QStringLiteral("مورد تجهيزات البناء")};
  for (const int width : {830, 1000, 1280}) {
    ShellHarness h({width, 720});
    for (int i = 0; i < names.size(); ++i) h.seedProject(QStringLiteral("P%1").arg(i), names[i]);
    h.signInUnlocked();
    h.go(QStringLiteral("/"));
    auto* dashboard = qobject_cast<DashboardScreen*>(h.page());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      h.settle();
      return projectCards(dashboard) == int(names.size());
    }));
    for (auto* card : dashboard->findChildren<ProjItemCard*>()) {
      auto* title = card->findChild<ElidedLabel*>(QStringLiteral("cardTitle"));
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->shownText(), title->text()) << width << " card " << card->width() << " title " << title->width();
      // The title row ends 32 px short of the content's left edge (18 px).
      const QRect titleRect(title->mapTo(card, QPoint(0, 0)), title->size());
      EXPECT_EQ(titleRect.left(), 18 + 32) << width;
      // And its last letters are drawn, not covered: ink at the left end
      // of the text, which stands at the right side.
      const QImage image = card->grab().toImage();
      const int textLeft = titleRect.right() + 1 - title->sizeHint().width();
      int ink = 0;
      for (int x = textLeft; x < textLeft + 10; ++x) {
        for (int y = titleRect.top(); y <= titleRect.bottom(); ++y) ink += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
      }
      EXPECT_GT(ink, 0) << width << " " << title->text().toStdString();
    }
    shot(h.window.get(), QStringLiteral("dashboard_shell_names_%1").arg(width));
  }
}

TEST(DashboardShellTest, AltNOpensTheNewProjectForm) {
  ShellHarness h({1280, 720});
  h.signInUnlocked();
  h.go(QStringLiteral("/"));
  ASSERT_NE(qobject_cast<DashboardScreen*>(h.page()), nullptr);
  // The application's key layer around the router view, as KorvaneApp places it.
  auto* stack = new QStackedWidget;
  auto* keys = new AppKeyboardShortcuts(stack);
  h.window->layout()->removeWidget(h.view);
  stack->addWidget(h.view);
  h.window->layout()->addWidget(keys);
  h.settle();
  QTest::keyClick(h.page(), Qt::Key_N, Qt::AltModifier);
  h.settle();
  auto* form = h.window->findChild<ProjectModalForm*>();
  ASSERT_NE(form, nullptr);
  shot(h.window.get(), QStringLiteral("dashboard_shell_new_project_form"));
}

}  // namespace
}  // namespace korvane::test
