#include "features/auth/data/auth_repository_impl.h"

#include <qcoro/qcorofuture.h>

#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"
#include "core/network/api_exception.h"
#include "core/network/session_storage.h"
#include "features/auth/data/app_lock_storage.h"
#include "features/auth/domain/auth_exception.h"
#include "features/sync/domain/sync_idle_waiter.h"

namespace korvane {

QCoro::Task<LoginOutcome> AuthRepositoryImpl::login(QString password, QString username) {
  try {
    auto attempt = loginUnguarded(std::move(password), std::move(username));
    co_return co_await attempt;
  } catch (const ApiException& e) {
    throw AuthException(e.message(), e.code(), e.field());
  }
}

QCoro::Task<LoginOutcome> AuthRepositoryImpl::loginUnguarded(QString password, QString username) {
  auto request = m_remote.login(password, username);
  const AuthSessionModel session = co_await request;

  auto readLastUser = m_sessionStorage.getLastUserId();
  const std::optional<QString> lastUserId = co_await readLastUser;
  const bool replaced = lastUserId && *lastUserId != session.id;
  if (replaced) {
    auto wipe = replacePreviousUser();
    co_await wipe;
  }

  auto saveToken = m_sessionStorage.saveAccessToken(session.accessToken);
  co_await saveToken;
  auto saveCredentials = m_sessionStorage.saveCredentials(password, username);
  co_await saveCredentials;
  auto saveUser = m_sessionStorage.saveUserJson(session.userJson());
  co_await saveUser;
  auto saveLastUser = m_sessionStorage.saveLastUserId(session.id);
  co_await saveLastUser;
  co_return LoginOutcome{session.user(), replaced};
}

QCoro::Task<> AuthRepositoryImpl::replacePreviousUser() {
  // A cycle still running could push or pull between the check and the wipe.
  auto idle = m_syncIdle.waitUntilIdle();
  co_await idle;
  // The check and the wipe are one transaction: nothing can be queued between them.
  const SyncDao* outbox = &m_database.syncDao();
  const QFuture<bool> wiped = m_database.transaction([outbox](Tx& tx) {
    if (outbox->hasUnsyncedOperations(tx)) return false;
    AppDatabase::wipeAllData(tx);
    return true;
  });
  if (!co_await wiped) throw AuthException(auth_messages::kUnsyncedChangesOfAnotherUser);
  m_syncStateStore.reset();
  auto clearLock = m_lockStorage.clearAll();
  co_await clearLock;
}

QCoro::Task<> AuthRepositoryImpl::logout() {
  std::exception_ptr failure;
  try {
    auto request = m_remote.logout();
    co_await request;
  } catch (const ApiException&) {
    // No connection or an expired token must not keep the user signed in.
  } catch (...) {
    failure = std::current_exception();
  }
  auto clear = m_sessionStorage.clear();
  co_await clear;
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<bool> AuthRepositoryImpl::isLoggedIn() {
  auto read = m_sessionStorage.getAccessToken();
  const std::optional<QString> token = co_await read;
  co_return token.has_value();
}

}  // namespace korvane
