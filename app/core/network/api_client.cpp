/*
 * Sends JSON requests through two HTTP clients that share one transport. The public calls build a
 * request and pass it to _guard, which uses the client with the interceptor and translates its
 * errors. The interceptor calls back into _reLogin, which uses the bare client, and reports an
 * ended session through the signal until the client is closed.
 */
#include "core/network/api_client.h"

#include <QJsonObject>

#include <stdexcept>

#include "core/network/api_exception.h"
#include "core/network/qt_http_transport.h"
#include "core/utils/json_writer.h"

namespace korvane {
namespace {

ApiConfig checked(ApiConfig config) {
  QString address = config.baseUrl;
  if (address.endsWith(QLatin1String(kApiBasePath))) address.chop(qstrlen(kApiBasePath));
  if (auto problem = ApiConfig::addressProblem(address)) throw std::invalid_argument(problem->toStdString());
  return config;
}

BaseOptions baseOptionsOf(const ApiConfig& config) {
  BaseOptions options;
  options.baseUrl = config.baseUrl;
  options.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"}};
  options.connectTimeout = config.connectTimeout;
  options.idleTimeout = config.idleTimeout;
  return options;
}

RequestOptions request(const char* method, QString path) {
  RequestOptions options;
  options.method = method;
  options.path = std::move(path);
  return options;
}

}  // namespace

// The initialisers follow the member order in the class: the config and transport must exist
// before the clients that use them, and _client before the interceptor that receives it. Keep that
// order when moving members.
ApiClient::ApiClient(SessionStorage& storage, ApiConfig config, std::unique_ptr<HttpTransport> transport,
                     QObject* parent)
    : QObject(parent),
      m_config(checked(std::move(config))),
      m_transport(transport ? std::move(transport) : std::make_unique<QtHttpTransport>()),
      _client(baseOptionsOf(m_config), *m_transport),
      _bareClient(baseOptionsOf(m_config), *m_transport),
      _authInterceptor(
          storage, [this](QString username, QString password) { return _reLogin(username, password); },
          [this] {
            if (!m_closed) emit sessionEnded();
          },
          _client) {
  // Only _client gets the interceptor, so the login sent by _reLogin cannot trigger another
  // re-login.
  _client.setInterceptor(&_authInterceptor);
}

ApiClient::~ApiClient() { close(); }

void ApiClient::notifySessionEstablished() { _authInterceptor.notifySessionEstablished(); }

void ApiClient::close() {
  // Set before the clients close, so that a session end reported as a result of closing is no
  // longer signalled.
  m_closed = true;
  _client.close();
  _bareClient.close();
}

// Acts on the shared transport, so a silent re-login in flight is cut off too; m_closed stays as
// it is.
void ApiClient::abortRequestsInFlight() { m_transport->abortAll(); }

// Only HttpClientError is translated; any other exception reaches the caller as thrown. The
// options are taken by value because the coroutine may outlive the caller's temporaries.
QCoro::Task<QJsonValue> ApiClient::_guard(RequestOptions options) {
  HttpClientResponse response;
  try {
    response = co_await _client.fetch(std::move(options));
  } catch (const HttpClientError& error) {
    throw ApiException::fromTransportError(error);
  }
  if (response.statusCode == 204) co_return QJsonValue(QJsonValue::Null);
  co_return response.data;
}

QCoro::Task<QJsonValue> ApiClient::get(QString path, QueryParameters queryParameters) {
  RequestOptions options = request("GET", std::move(path));
  options.queryParameters = std::move(queryParameters);
  co_return co_await _guard(std::move(options));
}

QCoro::Task<QJsonValue> ApiClient::post(QString path) { co_return co_await _guard(request("POST", std::move(path))); }

QCoro::Task<QJsonValue> ApiClient::post(QString path, JsonObjectWriter body) {
  RequestOptions options = request("POST", std::move(path));
  options.body = body.toJson();
  co_return co_await _guard(std::move(options));
}

// Transport errors leave here as HttpClientError, since this path bypasses _guard.
QCoro::Task<QString> ApiClient::_reLogin(QString username, QString password) {
  RequestOptions options = request("POST", QStringLiteral("/auth/login"));
  options.body =
      JsonObjectWriter().add(QStringLiteral("username"), username).add(QStringLiteral("password"), password).toJson();
  const HttpClientResponse response = co_await _bareClient.fetch(std::move(options));
  // An answer that is no object is read as an empty one, so it ends in the same exception as a
  // missing, non-string or empty token.
  const QJsonObject body = response.data.isObject() ? response.data.toObject() : QJsonObject();
  const QJsonValue token = body.value(QStringLiteral("access_token"));
  if (token.isString() && !token.toString().isEmpty()) co_return token.toString();
  throw ApiException(std::nullopt, api_codes::kUnexpectedResponse, std::nullopt, kUnexpectedResponseMessage);
}

}  // namespace korvane
