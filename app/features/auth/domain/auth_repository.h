#pragma once

// Signing in and out against the server, and whether a session is stored.

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/auth/domain/auth_user.h"

namespace korvane {

class AuthRepository {
 public:
  virtual ~AuthRepository() = default;

  // Throws AuthException for every expected failure.
  virtual QCoro::Task<LoginOutcome> login(QString password, QString username) = 0;
  // Always forgets the stored session, even when the server cannot be told.
  virtual QCoro::Task<> logout() = 0;
  virtual QCoro::Task<bool> isLoggedIn() = 0;
};

}  // namespace korvane
