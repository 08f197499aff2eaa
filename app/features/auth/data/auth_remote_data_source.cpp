/*
 * Sends sign-in and sign-out requests through the API client and turns the login answer into a
 * session model; a failed request throws on to the caller.
 */
#include "features/auth/data/auth_remote_data_source.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "features/auth/domain/auth_exception.h"

namespace korvane {

QCoro::Task<AuthSessionModel> AuthRemoteDataSource::login(QString password, QString username) {
  JsonObjectWriter body;
  body.add(QStringLiteral("username"), username).add(QStringLiteral("password"), password);
  auto request = m_client.post(QStringLiteral("/auth/login"), body);
  const QJsonValue answer = co_await request;
  // An array, a bare value or null has no fields to build a session from.
  if (!answer.isObject()) throw AuthException(kUnexpectedResponseMessage);
  co_return AuthSessionModel::fromJson(answer.toObject());
}

QCoro::Task<> AuthRemoteDataSource::logout() {
  auto request = m_client.post(QStringLiteral("/auth/logout"));
  co_await request;
}

}  // namespace korvane
