#pragma once

// A router and its view in a window of a chosen size, over a real provider
// scope whose sign-in, lock and record services are the in-memory ones.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "core/router/app_router.h"
#include "core/router/router_view.h"
#include "core/state/provider_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_shell.h"
#include "features/auth/presentation/in_memory_auth.h"
#include "shared_providers/auth_providers.h"
#include "shared_providers/record_providers.h"

namespace korvane::test_shell {

// Runs what is queued for the event loop now (guard refreshes, deferred
// deletions, post-frame toasts).
inline void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

struct ShellHarness {
  std::unique_ptr<ProviderScope> scope = std::make_unique<ProviderScope>();
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  AppRouter* router = nullptr;
  RouterView* view = nullptr;

  explicit ShellHarness(QSize size = {1280, 720}) {
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    window->setAutoFillBackground(true);
    window->setAttribute(Qt::WA_DontShowOnScreen);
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

  InMemoryAuthNotifier& auth() { return dynamic_cast<InMemoryAuthNotifier&>(scope->read(authProvider)); }
  InMemoryAppLockNotifier& lock() { return dynamic_cast<InMemoryAppLockNotifier&>(scope->read(appLockProvider)); }

  void signInUnlocked() {
    auth().setStatus(AuthStatus::authenticated);
    lock().force(AppLockState::unlocked);
    settle();
  }
  void settle() { test_shell::settle(); }
  void go(const QString& location) {
    router->go(location);
    settle();
  }
  void resize(QSize size) {
    window->resize(size);
    settle();
  }
  AppShell* shell() const { return view->shell(); }
  QWidget* page() const { return view->page(); }
};

}  // namespace korvane::test_shell
