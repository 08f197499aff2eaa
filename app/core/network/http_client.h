#pragma once

// A small HTTP client over an HttpTransport: base options shared by every
// request (base URL, headers, timeouts), JSON bodies, and one interceptor
// with a request hook and an error hook. An answer with a status outside
// 200..299 is an HttpClientError that carries the answer; a request that got
// no answer is an HttpClientError with the kind of transport failure.

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "core/network/http_transport.h"

namespace korvane {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;
using QueryParameters = QList<QPair<QString, QString>>;

struct BaseOptions {
  QString baseUrl;
  HttpHeaders headers;
  std::chrono::milliseconds connectTimeout{15000};
  std::chrono::milliseconds idleTimeout{120000};
};

struct RequestOptions {
  QByteArray method;
  // Relative to the base URL, or an absolute URL.
  QString path;
  QueryParameters queryParameters;
  std::optional<QByteArray> body;
  // Added to (and replacing) the base headers of the same name.
  HttpHeaders headers;
  // Per-request metadata; never sent.
  QVariantMap extra;

  void setHeader(const QByteArray& name, const QByteArray& value);
  std::optional<QByteArray> header(const QByteArray& name) const;
};

struct HttpClientResponse {
  int statusCode = 0;
  // Decoded JSON for a JSON answer, the UTF-8 text of any other body, null
  // for an empty body.
  QJsonValue data;
  RequestOptions requestOptions;
};

class HttpClientError : public std::exception {
 public:
  // The server answered with an error status.
  HttpClientError(HttpClientResponse response, RequestOptions options);
  // No (usable) answer came.
  HttpClientError(TransportFailure failure, QString detail, RequestOptions options);

  const std::optional<HttpClientResponse>& response() const { return m_response; }
  // Meaningful only without a response.
  TransportFailure failure() const { return m_failure; }
  const RequestOptions& requestOptions() const { return m_options; }
  const char* what() const noexcept override { return m_what.c_str(); }

 private:
  std::optional<HttpClientResponse> m_response;
  TransportFailure m_failure = TransportFailure::unknown;
  RequestOptions m_options;
  std::string m_what;
};

class HttpInterceptor {
 public:
  virtual ~HttpInterceptor() = default;
  // Sees (and may change) every request before it is sent.
  virtual QCoro::Task<RequestOptions> onRequest(RequestOptions options) = 0;
  // Sees every HttpClientError: returns the answer that resolves the request,
  // or throws (the same error, to pass it on, or another).
  virtual QCoro::Task<HttpClientResponse> onError(HttpClientError error) = 0;
};

class HttpClient {
 public:
  HttpClient(BaseOptions options, HttpTransport& transport);
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void setInterceptor(HttpInterceptor* interceptor) { m_interceptor = interceptor; }
  const BaseOptions& options() const { return m_options; }

  // Runs one request through the hooks. Throws HttpClientError, or what a hook throws.
  QCoro::Task<HttpClientResponse> fetch(RequestOptions options);

  // Ends the requests in flight (they fail as cancelled) and refuses new ones.
  void close();
  bool isClosed() const { return m_closed; }

  // The URL a request goes to: the base URL followed by the path (an absolute
  // URL path is used unchanged), a doubled "/" collapsed, the query encoded.
  QUrl urlOf(const RequestOptions& options) const;
  // Whether a request stays on the base URL's scheme, host and port.
  bool staysOnServer(const RequestOptions& options) const;

 private:
  QCoro::Task<HttpClientResponse> dispatch(RequestOptions options);

  BaseOptions m_options;
  HttpTransport& m_transport;
  HttpInterceptor* m_interceptor = nullptr;
  bool m_closed = false;
  // Expires with the client, for requests that outlive it.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Percent-encodes a query key or value completely: only A-Z a-z 0-9 - . _ ~
// stay as they are ("+", "&", "=", "/" and blanks are encoded).
QByteArray encodeQueryComponent(const QString& text);

}  // namespace korvane
