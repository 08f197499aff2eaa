/*
 * Supplies the session and lock notifiers, joined by one callback: logging out invalidates
 * appLockProvider, so a fresh lock replaces the old one. Both leave their loading state through a
 * zero timer, after the code that builds them has returned.
 */
#include "shared_providers/auth_providers.h"

#include <QTimer>

namespace korvane {

namespace {

class NoSessionAuthNotifier : public AuthNotifier {
 public:
  explicit NoSessionAuthNotifier(std::function<void()> afterLogout)
      : AuthNotifier(AsyncValue<AuthStatus>::loading()), m_afterLogout(std::move(afterLogout)) {
    // With this as context, the call is dropped if the notifier is destroyed first.
    QTimer::singleShot(0, this, [this] { setState(AsyncValue<AuthStatus>::data(AuthStatus::unauthenticated)); });
  }
  QCoro::Task<> logout() override {
    // The lock is reset first, so listeners told of the logout do not meet the old one.
    m_afterLogout();
    setState(AsyncValue<AuthStatus>::data(AuthStatus::unauthenticated));
    co_return;
  }

 private:
  std::function<void()> m_afterLogout;
};

class NoPinAppLockNotifier : public AppLockNotifier {
 public:
  NoPinAppLockNotifier() {
    QTimer::singleShot(0, this, [this] {
      // An unlock() that came before the timer must not be overwritten.
      if (state() == AppLockState::loading) setState(AppLockState::needsSetup);
    });
  }
  void lock() override {
    // A lock still loading or awaiting setup stays as it is.
    if (state() == AppLockState::unlocked) setState(AppLockState::locked);
  }
  void unlock() override { setState(AppLockState::unlocked); }
};

}  // namespace

const Provider<AuthNotifier> authProvider{
    "authProvider", [](ProviderRef& ref) {
      ProviderScope* scope = &ref.scope();
      // Signing out deletes the PIN, so the lock is built anew.
      return std::make_unique<NoSessionAuthNotifier>([scope] { scope->invalidate(appLockProvider); });
    }};

const Provider<AppLockNotifier> appLockProvider{"appLockProvider",
                                                [](ProviderRef&) { return std::make_unique<NoPinAppLockNotifier>(); }};

}  // namespace korvane
