#pragma once

// Every failed server call reaches its caller as an ApiException: the HTTP
// status (absent when no answer came), a stable upper-case code, the field
// the server rejected (if it named one) and an Arabic message that can be
// shown as it is.

#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace korvane {

struct HttpClientResponse;
class HttpClientError;

class ApiException : public std::exception {
 public:
  ApiException(std::optional<int> statusCode, QString code, std::optional<QString> field, QString message);

  static ApiException fromResponse(const HttpClientResponse& response);
  // From the status and decoded body of an answer (the status may be absent).
  static ApiException fromAnswer(std::optional<int> statusCode, const QJsonValue& body);
  static ApiException fromTransportError(const HttpClientError& error);
  // The text of "error"."code" of an answer's body, or none.
  static std::optional<QString> codeOf(const HttpClientResponse* response);
  static std::optional<QString> codeOf(const QJsonValue& body);

  const std::optional<int>& statusCode() const { return m_statusCode; }
  const QString& code() const { return m_code; }
  const std::optional<QString>& field() const { return m_field; }
  const QString& message() const { return m_message; }

  bool isForceLogout() const { return m_code == QLatin1String("FORCE_LOGOUT"); }
  bool isTokenExpired() const { return m_code == QLatin1String("TOKEN_EXPIRED"); }
  bool isValidationError() const { return m_code == QLatin1String("VALIDATION"); }
  bool isVersionMismatch() const { return m_code == QLatin1String("VERSION_MISMATCH"); }
  bool isProjectLocked() const { return m_code == QLatin1String("PROJECT_LOCKED"); }

  // "ApiException(" + code + ", " + status or "null" + "): " + message
  QString toString() const;
  const char* what() const noexcept override { return m_what.c_str(); }

  bool operator==(const ApiException& other) const {
    return m_statusCode == other.m_statusCode && m_code == other.m_code && m_field == other.m_field &&
           m_message == other.m_message;
  }

 private:
  std::optional<int> m_statusCode;
  QString m_code;
  std::optional<QString> m_field;
  QString m_message;
  std::string m_what;
};

namespace api_codes {
inline const QString kUnauthenticated = QStringLiteral("UNAUTHENTICATED");
inline const QString kForceLogout = QStringLiteral("FORCE_LOGOUT");
inline const QString kTokenExpired = QStringLiteral("TOKEN_EXPIRED");
inline const QString kInvalidCredentials = QStringLiteral("INVALID_CREDENTIALS");
inline const QString kUnexpectedResponse = QStringLiteral("UNEXPECTED_RESPONSE");
inline const QString kNetwork = QStringLiteral("NETWORK");
inline const QString kTimeout = QStringLiteral("TIMEOUT");
}  // namespace api_codes

inline const QString kUnexpectedResponseMessage = QStringLiteral("استجابة غير متوقعة من الخادم");

}  // namespace korvane
