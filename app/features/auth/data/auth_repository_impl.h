#pragma once

// Signing in and out, and the rule that protects local work on a shared
// machine: when another user signs in, local changes that were never pushed
// refuse the login; otherwise every local table, the last-sync time and the
// previous user's PIN are wiped, so that the new user starts from the
// server's data with a PIN of their own.

#include <memory>

#include "core/sync/sync_state_store.h"
#include "features/auth/data/auth_remote_data_source.h"
#include "features/auth/domain/auth_repository.h"

namespace korvane {

class AppDatabase;
class AppLockStorage;
class SessionStorage;
class SyncIdleWaiter;

class AuthRepositoryImpl final : public AuthRepository {
 public:
  AuthRepositoryImpl(AuthRemoteDataSource remote, SessionStorage& sessionStorage, AppDatabase& database,
                     SyncStateStore syncStateStore, SyncIdleWaiter& syncIdle, const AppLockStorage& lockStorage)
      : m_remote(std::move(remote)),
        m_sessionStorage(sessionStorage),
        m_database(database),
        m_syncStateStore(std::move(syncStateStore)),
        m_syncIdle(syncIdle),
        m_lockStorage(lockStorage) {}

  QCoro::Task<LoginOutcome> login(QString password, QString username) override;
  QCoro::Task<> logout() override;
  QCoro::Task<bool> isLoggedIn() override;

 private:
  QCoro::Task<LoginOutcome> loginUnguarded(QString password, QString username);
  // Wipes what the previous user left; throws AuthException when their
  // changes were never pushed.
  QCoro::Task<> replacePreviousUser();

  AuthRemoteDataSource m_remote;
  SessionStorage& m_sessionStorage;
  AppDatabase& m_database;
  SyncStateStore m_syncStateStore;
  SyncIdleWaiter& m_syncIdle;
  const AppLockStorage& m_lockStorage;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace korvane
