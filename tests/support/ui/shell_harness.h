#pragma once

// A router and its view in a window of a chosen size, over a real provider
// scope with fakes installed by override: the in-memory sign-in and lock
// notifiers, the sync fakes, and a database file in a temporary folder (never
// the user's Documents folder), through which projects, workshops and
// suppliers are seeded.

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "composition/app_routes.h"
#include "composition/app_shell.h"
#include "composition/router_view.h"
#include "core/state/provider_scope.h"
#include "core/theme/app_theme.h"
#include "features/auth/data/auth_providers.h"
#include "support/event_loop.h"
#include "support/shell_fakes.h"

namespace korvane::test_shell {

using korvane::test::settle;

struct ShellHarness {
  QTemporaryDir folder;
  test::ShellFakes fakes;
  std::unique_ptr<ProviderScope> scope = std::make_unique<ProviderScope>();
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  AppRouter* router = nullptr;
  RouterView* view = nullptr;

  // onScreen: the window is painted into its backing store as on a real
  // screen (the offscreen platform's), so screen() can grab what was drawn.
  explicit ShellHarness(QSize size = {1280, 720}, bool onScreen = false) {
    fakes.install(*scope, folder.filePath(QStringLiteral("korvane.sqlite")));
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    window->setAutoFillBackground(true);
    if (!onScreen) window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    router = &scope->read(appRouterProvider);
    router->attachTo(window.get());
    view = new RouterView(*router);
    layout->addWidget(view);
    window->resize(size);
    window->show();
  }
  ~ShellHarness() {
    window.reset();  // pages watch services of the scope
    settle();
    scope.reset();
  }

  InMemoryAuthNotifier& auth() { return fakes.auth(*scope); }
  InMemoryAppLockNotifier& lock() { return fakes.lock(*scope); }

  void signInUnlocked() {
    auth().setStatus(AuthStatus::authenticated);
    lock().force(AppLockState::unlocked);
    settle();
  }
  void settle() { test::settle(); }
  void seedProject(const QString& id, const QString& name) { test::ShellFakes::seedProject(*scope, id, name); }
  void seedWorkshop(const Workshop& workshop) { test::ShellFakes::seedWorkshop(*scope, workshop); }
  void go(const QString& location) {
    router->go(location);
    settle();
    // A workshop or supplier frame waits for its record from the database.
    if (location.contains(QStringLiteral("/workshop/")) || location.contains(QStringLiteral("/supplier/")))
      test::ShellFakes::awaitDatabase(*scope);
  }
  void resize(QSize size) {
    window->resize(size);
    settle();
  }
  AppShell* shell() const { return view->shell(); }
  QWidget* page() const { return view->page(); }
};

}  // namespace korvane::test_shell
