// The dashboard where a person meets it: at "/" inside the application shell,
// wide and narrow, with the projects seeded through the database.

#include <gtest/gtest.h>

#include <QLayout>
#include <QStackedWidget>
#include <QTest>

#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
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
