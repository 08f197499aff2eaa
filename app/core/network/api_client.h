#pragma once

// The only way the application talks to its server: JSON under the base
// path "/api/v1", the bearer token of the stored session on every request
// but the login, the end of the session when the server says it is over, one
// silent re-login when the token expired, and every failure turned into an
// ApiException. One ApiClient serves the application (apiClientProvider).
//
//   const QJsonValue body = co_await client.get(QStringLiteral("/meta/enums"));

#include <QJsonValue>
#include <QObject>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/network/api_config.h"
#include "core/network/auth_interceptor.h"
#include "core/network/http_client.h"
#include "core/network/session_storage.h"
#include "core/utils/json_writer.h"

namespace korvane {

class ApiClient : public QObject {
  Q_OBJECT

 public:
  // Throws std::invalid_argument when the config's address is not allowed.
  // Without a transport the client uses QtHttpTransport.
  explicit ApiClient(SessionStorage& storage, ApiConfig config = ApiConfig::fromBuild(),
                     std::unique_ptr<HttpTransport> transport = nullptr, QObject* parent = nullptr);
  ~ApiClient() override;

  // The decoded answer (null for 204 or an empty body). Throws ApiException.
  QCoro::Task<QJsonValue> get(QString path, QueryParameters queryParameters = {});
  // Without a body, or with a JSON body.
  QCoro::Task<QJsonValue> post(QString path);
  QCoro::Task<QJsonValue> post(QString path, JsonObjectWriter body);
  // Runs one request of the authenticated client; HTTP client errors become ApiExceptions.
  QCoro::Task<QJsonValue> _guard(RequestOptions request);

  // After every successful login: the next ended session is signalled again.
  void notifySessionEstablished();
  // Stops signalling and ends every request in flight.
  void close();
  // Ends the requests in flight (they fail as cancelled); later requests go
  // out as usual. The sync engine cuts its cycle short this way when the
  // session ends.
  void abortRequestsInFlight();

  QCoro::Task<QString> _reLogin(QString username, QString password);

  const ApiConfig& config() const { return m_config; }

 signals:
  // The session is over (the server ended it, or the silent re-login was
  // refused); the stored session has been cleared. This is onSessionEnded.
  void sessionEnded();

 private:
  ApiConfig m_config;
  std::unique_ptr<HttpTransport> m_transport;
  HttpClient _client;
  HttpClient _bareClient;
  AuthInterceptor _authInterceptor;
  bool m_closed = false;
};

}  // namespace korvane
