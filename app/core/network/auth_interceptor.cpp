#include "core/network/auth_interceptor.h"

#include <QPromise>

#include <qcoro/qcorofuture.h>

#include "core/network/api_exception.h"

namespace korvane {

AuthInterceptor::AuthInterceptor(SessionStorage& storage, ReLogin reLogin, std::function<void()> onSessionEnded,
                                 HttpClient& client)
    : m_storage(storage),
      m_reLogin(std::move(reLogin)),
      m_onSessionEnded(std::move(onSessionEnded)),
      m_client(client) {}

bool AuthInterceptor::_isPublicPath(const QString& path) { return path.endsWith(QLatin1String("/auth/login")); }

bool AuthInterceptor::_isAuthFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const HttpClientError& e) {
    if (!e.response()) return false;
    // Read like an ApiException, so that a refused password is an authentication
    // failure whatever status the server gave it.
    return _isAuthFailure(std::make_exception_ptr(ApiException::fromResponse(*e.response())));
  } catch (const ApiException& e) {
    return e.statusCode() == 401 || e.code() == api_codes::kInvalidCredentials ||
           e.code() == api_codes::kUnauthenticated;
  } catch (...) {
    return false;
  }
}

QCoro::Task<RequestOptions> AuthInterceptor::onRequest(RequestOptions options) {
  // The login carries no token, and a token never goes to another host.
  if (_isPublicPath(options.path) || !m_client.staysOnServer(options)) co_return options;
  const std::optional<QString> token = co_await m_storage.getAccessToken();
  if (token) options.setHeader("Authorization", "Bearer " + token->toUtf8());
  co_return options;
}

QCoro::Task<> AuthInterceptor::_endSession() {
  co_await m_storage.clear();
  if (!m_sessionEnded) {
    m_sessionEnded = true;
    m_onSessionEnded();
  }
}

QCoro::Task<> AuthInterceptor::runReLogin(std::shared_ptr<QPromise<QString>> promise, SessionCredentials credentials,
                                          quint64 generation) {
  const std::weak_ptr<bool> alive = m_alive;
  std::exception_ptr failure;
  QString token;
  try {
    token = co_await m_reLogin(credentials.username, credentials.password);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.expired()) {
    promise->setException(failure ? failure : std::make_exception_ptr(std::runtime_error("client closed")));
    promise->finish();
    co_return;
  }
  try {
    if (failure) {
      if (_isAuthFailure(failure)) co_await _endSession();
    } else if (m_storage.sessionGeneration() == generation) {
      // A renewal that finishes after the session ended keeps nothing.
      co_await m_storage.saveAccessToken(token);
      if (m_storage.sessionGeneration() == generation) m_sessionEnded = false;
    }
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  m_pendingReLogin.reset();
  if (failure) {
    promise->setException(failure);
  } else {
    promise->addResult(token);
  }
  promise->finish();
}

QCoro::Task<HttpClientResponse> AuthInterceptor::onError(HttpClientError error) {
  const std::optional<HttpClientResponse>& response = error.response();
  if (!response || response->statusCode != 401) throw error;
  const std::optional<QString> code = ApiException::codeOf(&*response);
  if (_isPublicPath(error.requestOptions().path)) throw error;

  if (code == api_codes::kForceLogout || code == api_codes::kUnauthenticated) {
    co_await _endSession();
    throw error;
  }
  if (code != api_codes::kTokenExpired) throw error;
  if (error.requestOptions().extra.value(kRetriedOnce).toBool()) throw error;

  PendingReLogin pending;
  if (m_pendingReLogin) {
    pending = *m_pendingReLogin;
  } else {
    const std::optional<SessionCredentials> credentials = co_await m_storage.getCredentials();
    if (!credentials) {
      co_await _endSession();
      throw error;
    }
    if (m_pendingReLogin) {
      // Another request started one while the credentials were read.
      pending = *m_pendingReLogin;
    } else {
      auto promise = std::make_shared<QPromise<QString>>();
      promise->start();
      pending = PendingReLogin{promise->future(), m_storage.sessionGeneration()};
      m_pendingReLogin = pending;
      runReLogin(promise, *credentials, pending.sessionGeneration);
    }
  }

  const std::weak_ptr<bool> alive = m_alive;
  QString token;
  try {
    token = co_await pending.token;
  } catch (...) {
    // Whatever stopped the renewal, the caller sees the first attempt's answer.
    throw error;
  }
  if (alive.expired()) throw error;
  // The session ended (signed out, or ended by the server) while the renewal
  // ran: its token was not kept and the request is not sent again.
  if (m_storage.sessionGeneration() != pending.sessionGeneration) throw error;

  RequestOptions again = error.requestOptions();
  again.setHeader("Authorization", "Bearer " + token.toUtf8());
  again.extra.insert(kRetriedOnce, true);
  co_return co_await m_client.fetch(std::move(again));
}

}  // namespace korvane
