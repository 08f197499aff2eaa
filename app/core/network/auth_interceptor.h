#pragma once

// The hooks of the authenticated HTTP client: the bearer token of the stored
// session on every request but the login, the end of the session when the
// server says it is over, and the silent re-login when the token expired,
// shared by every request that waits for it and done at most once per request.

#include <QFuture>

#include <exception>
#include <functional>
#include <optional>

#include "core/network/http_client.h"
#include "core/network/session_storage.h"

namespace korvane {

class AuthInterceptor final : public HttpInterceptor {
 public:
  // User name and password -> a new access token.
  using ReLogin = std::function<QCoro::Task<QString>(QString username, QString password)>;

  AuthInterceptor(SessionStorage& storage, ReLogin reLogin, std::function<void()> onSessionEnded, HttpClient& client);

  QCoro::Task<RequestOptions> onRequest(RequestOptions options) override;
  QCoro::Task<HttpClientResponse> onError(HttpClientError error) override;

  // After a login: the next ended session is signalled again.
  void notifySessionEstablished() { m_sessionEnded = false; }

  static bool _isPublicPath(const QString& path);
  static bool _isAuthFailure(std::exception_ptr error);

  // The request metadata key of a request that was already sent again after a renewal.
  static inline const QString kRetriedOnce = QStringLiteral("auth_retried_once");

 private:
  struct PendingReLogin {
    QFuture<QString> token;
    // The session the re-login was started for.
    quint64 sessionGeneration = 0;
  };

  QCoro::Task<> _endSession();
  QCoro::Task<> runReLogin(std::shared_ptr<QPromise<QString>> promise, SessionCredentials credentials,
                           quint64 generation);

  SessionStorage& m_storage;
  ReLogin m_reLogin;
  std::function<void()> m_onSessionEnded;
  HttpClient& m_client;
  bool m_sessionEnded = false;
  std::optional<PendingReLogin> m_pendingReLogin;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace korvane
