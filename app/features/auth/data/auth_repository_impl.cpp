#include "features/auth/data/auth_repository_impl.h"

#include <memory>
#include <stdexcept>

#include <qcoro/qcorofuture.h>

#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"
#include "core/network/api_exception.h"
#include "core/network/session_storage.h"
#include "core/sync/sync_idle_waiter.h"
#include "features/auth/data/app_lock_storage.h"
#include "features/auth/domain/auth_exception.h"

namespace korvane {

namespace {
// After a wait: the repository may have been disposed meanwhile (the end of the run).
void requireAlive(const std::weak_ptr<bool>& alive) {
  if (alive.expired()) throw std::runtime_error("the sign-in services were closed");
}
}  // namespace

QCoro::Task<LoginOutcome> AuthRepositoryImpl::login(QString password, QString username) {
  try {
    auto attempt = loginUnguarded(std::move(password), std::move(username));
    co_return co_await attempt;
  } catch (const ApiException& e) {
    throw AuthException(e.message(), e.code(), e.field());
  }
}

QCoro::Task<LoginOutcome> AuthRepositoryImpl::loginUnguarded(QString password, QString username) {
  const std::weak_ptr<bool> alive = m_alive;
  auto request = m_remote.login(password, username);
  const AuthSessionModel session = co_await request;
  requireAlive(alive);

  auto readLastUser = m_sessionStorage.getLastUserId();
  const std::optional<QString> lastUserId = co_await readLastUser;
  requireAlive(alive);
  const bool replaced = lastUserId && *lastUserId != session.id;
  if (replaced) {
    auto wipe = replacePreviousUser();
    co_await wipe;
    requireAlive(alive);
  }

  auto saveToken = m_sessionStorage.saveAccessToken(session.accessToken);
  co_await saveToken;
  requireAlive(alive);
  auto saveCredentials = m_sessionStorage.saveCredentials(password, username);
  co_await saveCredentials;
  requireAlive(alive);
  auto saveUser = m_sessionStorage.saveUserJson(session.userJson());
  co_await saveUser;
  requireAlive(alive);
  auto saveLastUser = m_sessionStorage.saveLastUserId(session.id);
  co_await saveLastUser;
  co_return LoginOutcome{session.user(), replaced};
}

QCoro::Task<> AuthRepositoryImpl::replacePreviousUser() {
  const std::weak_ptr<bool> alive = m_alive;
  // A cycle still running could push or pull between the check and the wipe.
  auto idle = m_syncIdle.waitUntilIdle();
  co_await idle;
  requireAlive(alive);
  // The check and the wipe are one transaction: nothing can be queued between them.
  const SyncDao* outbox = &m_database.syncDao();
  const QFuture<bool> wiped = m_database.transaction([outbox](Tx& tx) {
    if (outbox->hasUnsyncedOperations(tx)) return false;
    AppDatabase::wipeAllData(tx);
    return true;
  });
  const bool done = co_await wiped;
  requireAlive(alive);
  if (!done) throw AuthException(auth_messages::kUnsyncedChangesOfAnotherUser);
  m_syncStateStore.reset();
  auto clearLock = m_lockStorage.clearAll();
  co_await clearLock;
}

QCoro::Task<> AuthRepositoryImpl::logout() {
  const std::weak_ptr<bool> alive = m_alive;
  // A cycle of this session must not write into what the next user sees.
  m_syncIdle.endSession();
  std::exception_ptr failure;
  try {
    auto request = m_remote.logout();
    co_await request;
  } catch (const ApiException&) {
    // No connection or an expired token must not keep the user signed in.
  } catch (...) {
    failure = std::current_exception();
  }
  requireAlive(alive);
  auto clear = m_sessionStorage.clear();
  co_await clear;
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> AuthRepositoryImpl::isLoggedIn() {
  const std::weak_ptr<bool> alive = m_alive;
  auto read = m_sessionStorage.getAccessToken();
  const std::optional<QString> token = co_await read;
  requireAlive(alive);
  co_return token.has_value();
}

}  // namespace korvane
