/*
 * Carries a request through the interceptor, the transport and the decoding of its answer. fetch
 * sets the order: the request hook, then dispatch, which merges the base options, sends and
 * decodes. An HttpClientError from dispatch goes to the error hook, whose result or exception
 * becomes the outcome of fetch. That hook may call fetch again, and the repeat then passes both
 * hooks once more. Closing is permanent for a client.
 */
#include "core/network/http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace korvane {
namespace {

bool isJsonType(const QByteArray& contentType) {
  // Parameters are cut off first, so "application/json; charset=utf-8" matches, and the suffix
  // test also accepts types such as "application/problem+json".
  const QByteArray mime = contentType.split(';').first().trimmed().toLower();
  return mime == "application/json" || mime.endsWith("+json");
}

// Any JSON value, scalars included (QJsonDocument reads only objects and arrays).
std::optional<QJsonValue> parseJson(const QByteArray& body) {
  QJsonParseError error{};
  // An object or array, as nearly every answer is, is read as it came: a
  // large pull page is not copied only to be wrapped.
  const qsizetype first = [&] {
    qsizetype i = 0;
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r')) ++i;
    return i;
  }();
  if (first < body.size() && (body[first] == '{' || body[first] == '[')) {
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
  }
  // A scalar is parsed as a one-element array: 12 becomes [12]. The size check rejects "1,2",
  // which would parse as two elements, and a body of blanks, which would parse as none.
  const QJsonDocument wrapped = QJsonDocument::fromJson("[" + body + "]", &error);
  if (error.error != QJsonParseError::NoError || !wrapped.isArray() || wrapped.array().size() != 1) {
    return std::nullopt;
  }
  return wrapped.array().at(0);
}

const QRegularExpression& schemePrefix() {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
  return pattern;
}

QString describe(const RequestOptions& options, const QString& what) {
  // Method and path only: bodies and headers may hold a password or a token.
  return QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(options.method), options.path, what);
}

}  // namespace

// The name match ignores case and overwrites in place, so setting the bearer token again for a
// repeated request replaces the old value instead of sending two.
void RequestOptions::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& [existing, existingValue] : headers) {
    if (existing.compare(name, Qt::CaseInsensitive) == 0) {
      existingValue = value;
      return;
    }
  }
  headers.append({name, value});
}

std::optional<QByteArray> RequestOptions::header(const QByteArray& name) const {
  for (const auto& [existing, value] : headers) {
    if (existing.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return std::nullopt;
}

// Members are initialised in declaration order, with m_what last, so describe can read m_options
// and m_response after the parameters were moved into them. Moving m_what up in the class would
// break both constructors.
HttpClientError::HttpClientError(HttpClientResponse response, RequestOptions options)
    : m_response(std::move(response)),
      m_options(std::move(options)),
      m_what(describe(m_options, QStringLiteral("HTTP %1").arg(m_response->statusCode)).toStdString()) {}

HttpClientError::HttpClientError(TransportFailure failure, QString detail, RequestOptions options)
    : m_failure(failure), m_options(std::move(options)), m_what(describe(m_options, detail).toStdString()) {}

QByteArray encodeQueryComponent(const QString& text) { return QUrl::toPercentEncoding(text); }

HttpClient::HttpClient(BaseOptions options, HttpTransport& transport)
    : m_options(std::move(options)), m_transport(transport) {}

void HttpClient::close() {
  // The flag is set before the abort, so a request that an error hook repeats in reaction to the
  // abort is already refused by dispatch.
  m_closed = true;
  m_transport.abortAll();
}

QUrl HttpClient::urlOf(const RequestOptions& options) const {
  QString joined = schemePrefix().match(options.path).hasMatch() ? options.path : m_options.baseUrl + options.path;
  const qsizetype afterScheme = joined.indexOf(QLatin1String("://"));
  if (afterScheme >= 0) {
    const qsizetype start = afterScheme + 3;
    const qsizetype queryStart = joined.indexOf(QLatin1Char('?'), start);
    QString rest = joined.mid(start, queryStart < 0 ? -1 : queryStart - start);
    static const QRegularExpression doubled(QStringLiteral("/{2,}"));
    rest.replace(doubled, QStringLiteral("/"));
    joined = joined.left(start) + rest + (queryStart < 0 ? QString() : joined.mid(queryStart));
  }
  if (!options.queryParameters.isEmpty()) {
    QByteArray query;
    for (const auto& [key, value] : options.queryParameters) {
      if (!query.isEmpty()) query += '&';
      query += encodeQueryComponent(key) + '=' + encodeQueryComponent(value);
    }
    // A path may bring its own query: "/items?page=2" with size=10 becomes
    // "/items?page=2&size=10".
    joined += (joined.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QString::fromLatin1(query);
  }
  return QUrl::fromEncoded(joined.toUtf8(), QUrl::TolerantMode);
}

bool HttpClient::staysOnServer(const RequestOptions& options) const {
  const QUrl base(m_options.baseUrl);
  const QUrl target = urlOf(options);
  return target.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0 &&
         target.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
         target.port(base.scheme() == QLatin1String("https") ? 443 : 80) ==
             base.port(base.scheme() == QLatin1String("https") ? 443 : 80);
}

QCoro::Task<HttpClientResponse> HttpClient::fetch(RequestOptions options) {
  // The client can be destroyed while a request waits (its owner went away
  // during a token read or a send): from then on no member may be touched.
  const std::weak_ptr<bool> alive = m_alive;
  if (m_interceptor) {
    auto hooked = m_interceptor->onRequest(std::move(options));
    options = co_await hooked;
    if (alive.expired()) throw HttpClientError(TransportFailure::cancelled, QStringLiteral("client closed"), options);
  }
  // The error is copied out of the handler because C++ forbids co_await inside a catch block. What
  // onRequest throws is outside the try and never reaches onError.
  std::optional<HttpClientError> failure;
  try {
    auto sent = dispatch(options);
    co_return co_await sent;
  } catch (const HttpClientError& error) {
    // The alive test comes first because m_interceptor is itself a member and can't be read once
    // the client is gone.
    if (alive.expired() || !m_interceptor) throw;
    failure = error;
  }
  co_return co_await m_interceptor->onError(std::move(*failure));
}

QCoro::Task<HttpClientResponse> HttpClient::dispatch(RequestOptions options) {
  // Tested after the request hook has finished, so a close during that wait still stops the send.
  if (m_closed) throw HttpClientError(TransportFailure::cancelled, QStringLiteral("client closed"), options);

  HttpRequest request;
  request.method = options.method;
  request.url = urlOf(options);
  request.headers = m_options.headers;
  // A request header overwrites the base header of that name, ignoring case, and is appended if
  // there is none.
  for (const auto& [name, value] : options.headers) {
    bool replaced = false;
    for (auto& [baseName, baseValue] : request.headers) {
      if (baseName.compare(name, Qt::CaseInsensitive) == 0) {
        baseValue = value;
        replaced = true;
      }
    }
    if (!replaced) request.headers.append({name, value});
  }
  request.body = options.body;
  request.connectTimeout = m_options.connectTimeout;
  request.idleTimeout = m_options.idleTimeout;

  HttpResponse raw;
  try {
    // After this wait only locals and the parameter are used, so an answer can still be decoded
    // when the client was destroyed meanwhile. Keep members out of the code below.
    raw = co_await m_transport.send(std::move(request));
  } catch (const HttpTransportError& error) {
    throw HttpClientError(error.failure(), error.detail(), options);
  }

  HttpClientResponse response;
  response.statusCode = raw.status;
  response.requestOptions = options;
  const bool success = raw.status >= 200 && raw.status <= 299;
  if (raw.body.isEmpty()) {
    response.data = QJsonValue(QJsonValue::Null);
  } else if (isJsonType(raw.contentType)) {
    // Unreadable JSON under a 2xx status is reported as a failure without a response. Under an
    // error status the raw text is kept instead, so the caller still learns the status.
    if (auto decoded = parseJson(raw.body)) {
      response.data = *decoded;
    } else if (success) {
      throw HttpClientError(TransportFailure::badResponse, QStringLiteral("unreadable JSON answer"), options);
    } else {
      response.data = QString::fromUtf8(raw.body);
    }
  } else {
    response.data = QString::fromUtf8(raw.body);
  }
  if (!success) throw HttpClientError(std::move(response), std::move(options));
  co_return response;
}

}  // namespace korvane
