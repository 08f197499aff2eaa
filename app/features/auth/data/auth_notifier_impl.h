#pragma once

// The sign-in state behind authProvider: loading until the session store says
// whether a token is kept, then authenticated or unauthenticated; login and
// logout change it, and so does the end of a session announced by the API
// client. The use cases are looked up at each call (their providers may be
// rebuilt); this notifier itself lives for the whole run.

#include <QPointer>

#include <functional>

#include "features/auth/domain/auth_notifier.h"
#include "features/auth/domain/auth_usecases.h"

namespace korvane {

class ApiClient;
class AppLockStorage;

class AuthNotifierImpl final : public AuthNotifier {
 public:
  struct Services {
    ApiClient& apiClient;
    std::function<AuthRepository&()> repository;
    std::function<LoginUsecase&()> loginUsecase;
    std::function<LogoutUsecase&()> logoutUsecase;
    std::function<const AppLockStorage&()> lockStorage;
    // Builds the PIN lock anew (after its entries were deleted).
    std::function<void()> rebuildLock;
  };

  explicit AuthNotifierImpl(Services services, QObject* parent = nullptr);

  QCoro::Task<> login(QString password, QString username) override;
  QCoro::Task<> logout() override;

 private:
  QCoro::Task<> readStoredSession();

  Services m_services;
  // Set once a login, logout or ended session has decided the state.
  bool m_decided = false;
};

}  // namespace korvane
