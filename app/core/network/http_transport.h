#pragma once

// The seam under the HTTP client: one request out, one answer (of any status)
// back, or a transport failure when no answer came. The real transport is
// QtHttpTransport; tests run it against the server stand-in.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

namespace korvane {

struct HttpRequest {
  QByteArray method;  // "GET" or "POST"
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  std::optional<QByteArray> body;
  std::chrono::milliseconds connectTimeout{15000};
  std::chrono::milliseconds idleTimeout{120000};
};

struct HttpResponse {
  int status = 0;
  QByteArray contentType;
  QByteArray body;
};

// Why no answer came.
enum class TransportFailure {
  connectionTimeout,
  sendTimeout,
  receiveTimeout,
  cancelled,
  connectionError,
  badCertificate,
  badResponse,
  unknown,
};

// No answer came. The detail names what went wrong, never what was sent.
class HttpTransportError : public std::exception {
 public:
  HttpTransportError(TransportFailure failure, QString detail)
      : m_failure(failure), m_detail(std::move(detail)), m_what(m_detail.toStdString()) {}
  TransportFailure failure() const { return m_failure; }
  const QString& detail() const { return m_detail; }
  const char* what() const noexcept override { return m_what.c_str(); }

 private:
  TransportFailure m_failure;
  QString m_detail;
  std::string m_what;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Throws HttpTransportError when no answer came.
  virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
  // Ends every request in flight; each fails as cancelled.
  virtual void abortAll() = 0;
};

}  // namespace korvane
