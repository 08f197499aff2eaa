#include "features/auth/data/auth_notifier_impl.h"

#include <QDebug>

#include "core/network/api_client.h"
#include "core/utils/uncaught_errors.h"
#include "features/auth/data/app_lock_storage.h"

namespace korvane {

namespace {
using AuthValue = AsyncValue<AuthStatus>;
}

AuthNotifierImpl::AuthNotifierImpl(Services services, QObject* parent)
    : AuthNotifier(AuthValue::loading(), parent), m_services(std::move(services)) {
  connect(&m_services.apiClient, &ApiClient::sessionEnded, this, [this] {
    m_decided = true;
    setSessionEnded(true);
    setState(AuthValue::data(AuthStatus::unauthenticated));
  });
  runDetached(readStoredSession(), "reading the stored session");
}

QCoro::Task<> AuthNotifierImpl::readStoredSession() {
  const QPointer<AuthNotifierImpl> self(this);
  std::optional<AuthValue> next;
  try {
    auto read = m_services.repository().isLoggedIn();
    const bool loggedIn = co_await read;
    next = AuthValue::data(loggedIn ? AuthStatus::authenticated : AuthStatus::unauthenticated);
  } catch (...) {
    next = AuthValue::error(std::current_exception());
  }
  // A login or an ended session meanwhile knows better than this first answer.
  if (self && !m_decided) setState(*next);
}

QCoro::Task<> AuthNotifierImpl::login(QString password, QString username) {
  const QPointer<AuthNotifierImpl> self(this);
  m_decided = true;
  setSessionEnded(false);
  setState(AuthValue::loading());
  LoginOutcome outcome;
  try {
    auto attempt = m_services.loginUsecase().call(std::move(password), std::move(username));
    outcome = co_await attempt;
  } catch (...) {
    if (self) setState(AuthValue::error(std::current_exception()));
    co_return;
  }
  if (!self) co_return;
  m_services.apiClient.notifySessionEstablished();
  // The previous user's PIN is gone: the new user sets one of their own.
  if (outcome.replacedPreviousUser) m_services.rebuildLock();
  setState(AuthValue::data(AuthStatus::authenticated));
}

QCoro::Task<> AuthNotifierImpl::logout() {
  const QPointer<AuthNotifierImpl> self(this);
  auto endSession = m_services.logoutUsecase().call();
  co_await endSession;
  if (!self) co_return;
  try {
    auto clearLock = m_services.lockStorage().clearAll();
    co_await clearLock;
  } catch (const std::exception& e) {
    // The session is gone already; a store that cannot delete the lock
    // entries must not keep the user from signing out (the PIN stays).
    qWarning() << "logout: the PIN-lock entries could not be deleted:" << e.what();
  }
  if (!self) co_return;
  m_services.rebuildLock();
  m_decided = true;
  setSessionEnded(false);
  setState(AuthValue::data(AuthStatus::unauthenticated));
}

}  // namespace korvane
