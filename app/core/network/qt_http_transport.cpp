/*
 * Sends each HTTP request through one shared network manager and turns its end into either a
 * response or a thrown HttpTransportError. A coroutine starts the reply, enters it in the
 * in-flight set, attaches timers that can abort it, and sleeps until it finishes. Aborting,
 * whether by a timer or by abortAll(), therefore ends in the same place as a normal finish, where
 * the code after the wait works out what happened. HTTP error statuses are returned as responses;
 * only failures below HTTP are thrown.
 */
#include "core/network/qt_http_transport.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

#include <qcoro/qcoronetworkreply.h>

namespace korvane {
namespace {

// Gives a reply up when its connection is not made in time, or when nothing
// moves for too long, and remembers which of the two it was.
class ReplyTimeouts : public QObject {
 public:
  // Being a child of the reply, this object lives exactly as long as the reply and needs no owner.
  // Both timers start at once, so the idle limit also covers the connecting phase: with 10 s to
  // connect and 5 s idle, a silent host is given up after 5 s as receiveTimeout.
  ReplyTimeouts(QNetworkReply* reply, std::chrono::milliseconds connectTimeout, std::chrono::milliseconds idleTimeout)
      : QObject(reply) {
    m_connect.setSingleShot(true);
    m_idle.setSingleShot(true);
    connect(&m_connect, &QTimer::timeout, reply, [this, reply] { fire(reply, TransportFailure::connectionTimeout); });
    connect(&m_idle, &QTimer::timeout, reply, [this, reply] { fire(reply, TransportFailure::receiveTimeout); });
    auto moved = [this] {
      m_connect.stop();
      m_idle.start();
    };
    connect(reply, &QNetworkReply::requestSent, this, moved);
    connect(reply, &QNetworkReply::encrypted, this, moved);
    connect(reply, &QNetworkReply::metaDataChanged, this, moved);
    connect(reply, &QNetworkReply::readyRead, this, moved);
    // A progress report of zero bytes proves no connection, so it must not stop the connect timer.
    connect(reply, &QNetworkReply::uploadProgress, this, [moved](qint64 sent, qint64) {
      if (sent > 0) moved();
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
      m_connect.stop();
      m_idle.stop();
    });
    m_connect.setInterval(connectTimeout);
    m_idle.setInterval(idleTimeout);
    m_connect.start();
    m_idle.start();
  }

  std::optional<TransportFailure> fired() const { return m_fired; }

 private:
  void fire(QNetworkReply* reply, TransportFailure failure) {
    if (m_fired || reply->isFinished()) return;
    // Set before abort(), which emits finished() while it runs: whoever waits on the reply may
    // then ask fired() and must already find the reason.
    m_fired = failure;
    reply->abort();
  }

  QTimer m_connect;
  QTimer m_idle;
  std::optional<TransportFailure> m_fired;
};

TransportFailure failureOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::TimeoutError:
      return TransportFailure::connectionTimeout;
    case QNetworkReply::OperationCanceledError:
      return TransportFailure::cancelled;
    case QNetworkReply::SslHandshakeFailedError:
      return TransportFailure::badCertificate;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
      return TransportFailure::connectionError;
    // NoError also ends up here and falls through to badResponse, which covers a reply that
    // finished without an error but carries no HTTP status.
    default:
      break;
  }
  if (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError) {
    return TransportFailure::connectionError;
  }
  if (error == QNetworkReply::UnknownNetworkError) return TransportFailure::unknown;
  return TransportFailure::badResponse;
}

// Errors below the HTTP layer: the answer, if any came, is not complete.
bool isTransportLevel(QNetworkReply::NetworkError error) {
  // Qt numbers its errors by layer, with content and server errors from ContentAccessDenied
  // upwards. A 404 gives ContentNotFoundError, which lies above the limit, so its status and body
  // still reach the caller.
  return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

}  // namespace

QtHttpTransport::QtHttpTransport() {
  m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  m_manager.setCookieJar(nullptr);
}

// Waiting requests are ended while the set and the manager still exist.
QtHttpTransport::~QtHttpTransport() { abortAll(); }

void QtHttpTransport::abortAll() {
  // Works on a copy, because an aborted reply can resume send(), which removes it from m_inFlight
  // in the middle of the loop. The contains() check skips replies that have left the set since the
  // copy was made.
  const auto replies = m_inFlight;
  for (QNetworkReply* reply : replies) {
    if (m_inFlight.contains(reply)) reply->abort();
  }
}

QCoro::Task<HttpResponse> QtHttpTransport::send(HttpRequest request) {
  QNetworkRequest networkRequest(request.url);
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  networkRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name, value);

  // A POST without data still says so (Content-Length: 0), or the server waits for a body.
  // It goes without an upload, which would never report the request as sent.
  const bool sendsBody = request.body && !request.body->isEmpty();
  if (!sendsBody && request.method == "POST") networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, 0);
  QNetworkReply* reply = sendsBody ? m_manager.sendCustomRequest(networkRequest, request.method, *request.body)
                                   : m_manager.sendCustomRequest(networkRequest, request.method);
  // The reply is released with deleteLater() because this coroutine may be resumed from inside the
  // reply's own finished() signal, where a plain delete would destroy the sender.
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });
  auto* timeouts = new ReplyTimeouts(reply, request.connectTimeout, request.idleTimeout);
  m_inFlight.insert(reply);
  std::weak_ptr<bool> alive = m_alive;

  co_await reply;

  if (!alive.expired()) m_inFlight.remove(reply);
  const QNetworkReply::NetworkError error = reply->error();
  // Asked before the reply's own error: a timer's abort() leaves OperationCanceledError, which
  // failureOf() would report as cancelled.
  if (const auto fired = timeouts->fired()) {
    throw HttpTransportError(*fired, QStringLiteral("no answer within the time allowed"));
  }
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // A connection lost halfway through a 200 answer has a valid status but an incomplete body, so
  // the error is tested as well as the status.
  if (isTransportLevel(error) || !status.isValid()) {
    throw HttpTransportError(failureOf(error), reply->errorString());
  }
  HttpResponse response;
  response.status = status.toInt();
  response.contentType = reply->rawHeader("Content-Type");
  response.body = reply->readAll();
  co_return response;
}

}  // namespace korvane
