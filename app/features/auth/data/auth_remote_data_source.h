#pragma once

// The server calls of signing in and out.

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/auth/data/auth_session_model.h"

namespace korvane {

class ApiClient;

class AuthRemoteDataSource {
 public:
  explicit AuthRemoteDataSource(ApiClient& client) : m_client(client) {}

  // POST "/auth/login". Throws ApiException, AuthException (an answer that is
  // not an object) or AuthAnswerFormatError.
  QCoro::Task<AuthSessionModel> login(QString password, QString username);
  // POST "/auth/logout" with the bearer token. Throws ApiException.
  QCoro::Task<> logout();

 private:
  ApiClient& m_client;
};

}  // namespace korvane
