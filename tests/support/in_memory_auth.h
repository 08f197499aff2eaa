#pragma once

#include <exception>
#include <stdexcept>

// Fakes of the sign-in and PIN-lock notifiers, installed by override of
// authProvider and appLockProvider. Nothing is stored: they start signed out
// and without a PIN; the setters put them into any state.

#include <QString>
#include <QStringList>

#include <functional>

#include "features/auth/domain/app_lock_notifier.h"
#include "features/auth/domain/auth_notifier.h"

namespace korvane {

class InMemoryAuthNotifier : public AuthNotifier {
 public:
  // Loading at first; the stored-session answer (none) comes on the next
  // turn of the event loop, as a storage read would.
  explicit InMemoryAuthNotifier(QObject* parent = nullptr);

  // Signed in at once unless failLoginWith set an error; the names are kept.
  QCoro::Task<> login(QString password, QString username) override;
  QCoro::Task<> logout() override;

  void failLoginWith(const QString& message) { m_loginFailure = message; }
  const QStringList& logins() const { return m_logins; }

  void setStatus(AuthStatus status);
  void setLoading();
  void setError(const QString& message);
  // The next logouts fail with this message (empty: they succeed).
  void failLogoutWith(const QString& message) {
    m_logoutFailure = message.isEmpty() ? nullptr : std::make_exception_ptr(std::runtime_error(message.toStdString()));
  }
  // The next logouts throw this error.
  void failLogoutWith(std::exception_ptr error) { m_logoutFailure = std::move(error); }
  // Runs after a successful logout has cleared the session, before the state
  // turns unauthenticated (the provider rebuilds the PIN lock here).
  void setAfterLogout(std::function<void()> fn) { m_afterLogout = std::move(fn); }
  int logoutCount() const { return m_logoutCount; }

 private:
  std::exception_ptr m_logoutFailure;
  QString m_loginFailure;
  QStringList m_logins;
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
