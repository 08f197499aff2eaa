/*
 * Turns failed requests into ApiExceptions with a code, a message and, where known, a status and
 * field. An error that carries a response is read from its JSON body, with gaps filled by defaults
 * for the HTTP status. An error without one is classified by the kind of transport failure and has
 * no status. The codeOf functions read just the code from a body, without defaults.
 */
#include "core/network/api_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/network/http_client.h"

namespace korvane {
namespace {

// The code and message used where an answer does not supply its own.
struct StatusDefault {
  QString code;
  QString message;
};

// Statuses from 500 up that have no case share SERVER_ERROR, so 503 gets it. Other unlisted
// statuses, such as 418, and a missing status fall through to the unexpected-response pair.
StatusDefault defaultForStatus(std::optional<int> status) {
  if (status) {
    switch (*status) {
      case 401:
        return {api_codes::kUnauthenticated, QStringLiteral("انتهت صلاحية الجلسة - أدخل مرة أخرى")};
      case 403:
        return {QStringLiteral("INSUFFICIENT_ROLE"), QStringLiteral("ليس لديك صلاحية لتنفيذ هذا الإجراء")};
      case 404:
        return {QStringLiteral("NOT_FOUND"), QStringLiteral("العنصر غير موجود")};
      case 409:
        return {QStringLiteral("DUPLICATE"), QStringLiteral("تكرار مخالف لقاعدة بيانات فريدة")};
      case 413:
        return {QStringLiteral("PAYLOAD_TOO_LARGE"), QStringLiteral("حجم البيانات المرسلة كبير جداً")};
      case 422:
        return {QStringLiteral("VALIDATION"), QStringLiteral("البيانات المُرسلة غير صالحة")};
      case 429:
        return {QStringLiteral("TOO_MANY_REQUESTS"), QStringLiteral("عدد المحاولات كبير، حاول لاحقاً")};
      default:
        if (*status >= 500) {
          return {QStringLiteral("SERVER_ERROR"), QStringLiteral("خطأ داخلي في الخادم - أعد المحاولة لاحقاً")};
        }
    }
  }
  return {api_codes::kUnexpectedResponse, kUnexpectedResponseMessage};
}

// The text form of a JSON value, as the server's code or message is shown.
QString textOf(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Whole numbers print without an exponent or decimals, so a code sent as 42.0 becomes "42".
    // Below 1e15 a double holds every integer exactly, which makes the round trip through qint64 a
    // reliable test for a fraction. Other numbers get 17 significant digits, enough to identify
    // the double.
    case QJsonValue::Double: {
      const double number = value.toDouble();
      // The range check first: converting a double outside qint64 is undefined.
      if (qAbs(number) < 1e15 && number == static_cast<double>(static_cast<qint64>(number))) {
        return QString::number(static_cast<qint64>(number));
      }
      return QString::number(number, 'g', 17);
    }
    case QJsonValue::Null:
      return QStringLiteral("null");
    // Objects and arrays become compact JSON. An undefined value would give "[]", but the callers
    // test with presentAndNotNull first.
    default:
      return QString::fromUtf8((value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray()))
                                   .toJson(QJsonDocument::Compact));
  }
}

// JSON null counts as missing. An empty string, 0 and false count as present, so a message of ""
// is kept rather than replaced by the default, and ApiErrorHandler has to allow for empty
// messages.
bool presentAndNotNull(const QJsonObject& object, const QString& key) {
  return object.contains(key) && !object.value(key).isNull() && !object.value(key).isUndefined();
}

}  // namespace

ApiException::ApiException(std::optional<int> statusCode, QString code, std::optional<QString> field, QString message)
    : m_statusCode(statusCode), m_code(std::move(code)), m_field(std::move(field)), m_message(std::move(message)) {
  // Built in the body because toString() reads the members initialised above.
  m_what = toString().toStdString();
}

QString ApiException::toString() const {
  // The three values are passed to one arg() call, which substitutes them in a single pass, so a
  // "%1" inside a server message stays literal. Example: "ApiException(NOT_FOUND, 404): ...".
  return QStringLiteral("ApiException(%1, %2): %3")
      .arg(m_code, m_statusCode ? QString::number(*m_statusCode) : QStringLiteral("null"), m_message);
}

// Code and message fall back independently: status 409 with {"error": {"code": "PROJECT_LOCKED"}}
// keeps that code and takes the default 409 message. The field has no default and stays empty if
// absent. A body without an "error" object gets both defaults.
ApiException ApiException::fromAnswer(std::optional<int> statusCode, const QJsonValue& body) {
  const StatusDefault fallback = defaultForStatus(statusCode);
  if (body.isObject() && body.toObject().value(QStringLiteral("error")).isObject()) {
    const QJsonObject error = body.toObject().value(QStringLiteral("error")).toObject();
    const QString code =
        presentAndNotNull(error, QStringLiteral("code")) ? textOf(error.value(QStringLiteral("code"))) : fallback.code;
    std::optional<QString> field;
    if (presentAndNotNull(error, QStringLiteral("field"))) field = textOf(error.value(QStringLiteral("field")));
    const QString message = presentAndNotNull(error, QStringLiteral("message"))
                                ? textOf(error.value(QStringLiteral("message")))
                                : fallback.message;
    return ApiException(statusCode, code, field, message);
  }
  return ApiException(statusCode, fallback.code, std::nullopt, fallback.message);
}

ApiException ApiException::fromResponse(const HttpClientResponse& response) {
  return fromAnswer(response.statusCode, response.data);
}

ApiException ApiException::fromTransportError(const HttpClientError& error) {
  // A response takes precedence over the failure kind, because its status and body say more about
  // what went wrong.
  if (error.response()) return fromResponse(*error.response());
  switch (error.failure()) {
    case TransportFailure::connectionTimeout:
    case TransportFailure::sendTimeout:
    case TransportFailure::receiveTimeout:
      return ApiException(std::nullopt, api_codes::kTimeout, std::nullopt,
                          QStringLiteral("انتهت مهلة الاتصال بالخادم - أعد المحاولة"));
    // A cancelled request shares its code with a failed connection; only the message differs, so
    // code that checks the code alone cannot tell them apart.
    case TransportFailure::cancelled:
      return ApiException(std::nullopt, api_codes::kNetwork, std::nullopt, QStringLiteral("أُلغي الطلب"));
    case TransportFailure::connectionError:
      return ApiException(std::nullopt, api_codes::kNetwork, std::nullopt,
                          QStringLiteral("تعذر الاتصال بالخادم - تحقق من اتصالك بالإنترنت"));
    case TransportFailure::badCertificate:
    case TransportFailure::badResponse:
    case TransportFailure::unknown:
      break;
  }
  return ApiException(std::nullopt, api_codes::kNetwork, std::nullopt,
                      QStringLiteral("حدث خطأ غير متوقع أثناء الاتصال بالخادم"));
}

// Gives none where fromAnswer would use a default, so a caller can tell a code the server sent
// from one derived from the status. A numeric code is returned as text.
std::optional<QString> ApiException::codeOf(const QJsonValue& body) {
  if (!body.isObject()) return std::nullopt;
  const QJsonValue error = body.toObject().value(QStringLiteral("error"));
  if (!error.isObject() || !presentAndNotNull(error.toObject(), QStringLiteral("code"))) return std::nullopt;
  return textOf(error.toObject().value(QStringLiteral("code")));
}

std::optional<QString> ApiException::codeOf(const HttpClientResponse* response) {
  // Accepts null, so an error without a response can be asked directly and gives none.
  if (response == nullptr) return std::nullopt;
  return codeOf(response->data);
}

}  // namespace korvane
