#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/auth/domain/auth_repository.h"

namespace korvane {

class LoginUsecase {
 public:
  explicit LoginUsecase(AuthRepository& repository) : m_repository(repository) {}
  // The user name is trimmed, the password is sent as typed. Throws
  // AuthException when either is empty.
  QCoro::Task<LoginOutcome> call(QString password, QString username);

 private:
  AuthRepository& m_repository;
};

class LogoutUsecase {
 public:
  explicit LogoutUsecase(AuthRepository& repository) : m_repository(repository) {}
  QCoro::Task<> call();

 private:
  AuthRepository& m_repository;
};

}  // namespace korvane
