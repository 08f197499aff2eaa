/*
 * Sign-in and lock notifiers that keep their state in memory and change it on request. Each starts
 * out loading and queues a zero-delay timer for its first answer, while the setters mark the
 * notifier as touched so that this answer is dropped if a test acted first.
 */
#include "support/in_memory_auth.h"

#include <QTimer>

#include <stdexcept>

namespace korvane {

InMemoryAuthNotifier::InMemoryAuthNotifier(QObject* parent) : AuthNotifier(AsyncValue<AuthStatus>::loading(), parent) {
  QTimer::singleShot(0, this, [this] {
    // A state set meanwhile (by a test) wins over the late answer.
    if (!m_touched) setState(AsyncValue<AuthStatus>::data(AuthStatus::unauthenticated));
  });
}

// The password is ignored. A set failure ends up in the state and is not thrown, so awaiting the
// task succeeds either way.
QCoro::Task<> InMemoryAuthNotifier::login(QString, QString username) {
  m_logins.append(username);
  if (m_loginFailure.isEmpty()) {
    setStatus(AuthStatus::authenticated);
  } else {
    m_touched = true;
    setState(AsyncValue<AuthStatus>::error(std::make_exception_ptr(std::runtime_error(m_loginFailure.toStdString()))));
  }
  co_return;
}

QCoro::Task<> InMemoryAuthNotifier::logout() {
  ++m_logoutCount;
  // The attempt is already counted here. Throwing leaves the signed-in state as it was and skips
  // the after-logout callback; the failure stays set for later calls.
  if (m_logoutFailure) std::rethrow_exception(m_logoutFailure);
  if (m_afterLogout) m_afterLogout();
  setStatus(AuthStatus::unauthenticated);
  co_return;
}

void InMemoryAuthNotifier::setStatus(AuthStatus status) {
  m_touched = true;
  setState(AsyncValue<AuthStatus>::data(status));
}

void InMemoryAuthNotifier::setLoading() {
  m_touched = true;
  setState(state().toLoading());
}

void InMemoryAuthNotifier::setError(const QString& message) {
  m_touched = true;
  setState(state().toError(std::make_exception_ptr(std::runtime_error(message.toStdString()))));
}

InMemoryAppLockNotifier::InMemoryAppLockNotifier(bool hasPin, QObject* parent) : AppLockNotifier(parent) {
  QTimer::singleShot(0, this, [this, hasPin] {
    if (!m_touched && state() == AppLockState::loading)
      setState(hasPin ? AppLockState::locked : AppLockState::needsSetup);
  });
}

void InMemoryAppLockNotifier::lock() {
  m_touched = true;
  // Other states are left alone: needsSetup, for one, does not become locked.
  if (state() == AppLockState::unlocked) setState(AppLockState::locked);
}

void InMemoryAppLockNotifier::unlock() {
  m_touched = true;
  setState(AppLockState::unlocked);
}

}  // namespace korvane
