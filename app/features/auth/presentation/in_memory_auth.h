#pragma once

// In-memory stand-ins for the sign-in and PIN-lock notifiers, used until the
// session storage, the login flow and the PIN store exist. Nothing is stored:
// every run starts signed out, and a signed-in user has no PIN yet. The
// setters let tests (and a developer) put them into any state.

#include <QString>

#include <functional>

#include "features/auth/presentation/app_lock_notifier.h"
#include "features/auth/presentation/auth_notifier.h"

namespace korvane {

class InMemoryAuthNotifier : public AuthNotifier {
 public:
  // Loading at first; the stored-session answer (none) comes on the next
  // turn of the event loop, as a storage read would.
  explicit InMemoryAuthNotifier(QObject* parent = nullptr);

  QCoro::Task<> logout() override;

  void setStatus(AuthStatus status);
  void setLoading();
  void setError(const QString& message);
  // The next logouts fail with this message (empty: they succeed).
  void failLogoutWith(const QString& message) { m_logoutFailure = message; }
  // Runs after a successful logout has cleared the session, before the state
  // turns unauthenticated (the provider rebuilds the PIN lock here).
  void setAfterLogout(std::function<void()> fn) { m_afterLogout = std::move(fn); }
  int logoutCount() const { return m_logoutCount; }

 private:
  QString m_logoutFailure;
  std::function<void()> m_afterLogout;
  int m_logoutCount = 0;
  bool m_touched = false;
};

class InMemoryAppLockNotifier : public AppLockNotifier {
 public:
  // Loading at first; the stored-PIN answer comes on the next turn of the
  // event loop: locked when hasPin, else needsSetup.
  explicit InMemoryAppLockNotifier(bool hasPin = false, QObject* parent = nullptr);

  void lock() override;
  void unlock() override;
  void force(AppLockState state) {
    m_touched = true;
    setState(state);
  }

 private:
  bool m_touched = false;
};

}  // namespace korvane
