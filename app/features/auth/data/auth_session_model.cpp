/*
 * Turns the server's login answer into the session that signing in stores, and writes the user
 * part back out as JSON. fromJson checks the members one after another and throws at the first of
 * a wrong type, so no half-read session leaves it. token_type and expires_in are checked but not
 * kept.
 */
#include "features/auth/data/auth_session_model.h"

#include "core/utils/json_writer.h"

namespace korvane {

namespace {

// The member's text; `absent` when it is missing. Another type fails.
QString textMember(const QJsonObject& json, const QString& key, const QString& absent) {
  const QJsonValue value = json.value(key);
  // A JSON null is not undefined, so it passes this line and fails the text check below.
  if (value.isUndefined()) return absent;
  if (!value.isString()) throw AuthAnswerFormatError("login answer: \"" + key.toStdString() + "\" is not a text");
  return value.toString();
}

}  // namespace

AuthSessionModel AuthSessionModel::fromJson(const QJsonObject& json) {
  const QJsonValue token = json.value(QStringLiteral("access_token"));
  if (!token.isString()) throw AuthAnswerFormatError("login answer without a text \"access_token\"");
  const QJsonValue type = json.value(QStringLiteral("token_type"));
  if (!type.isUndefined() && !type.isString())
    throw AuthAnswerFormatError("login answer: \"token_type\" is not a text");
  const QJsonValue expires = json.value(QStringLiteral("expires_in"));
  // toInteger() gives 0 for a number that is not whole: 3600 equals itself and passes, 3600.5 is
  // compared with 0 and throws.
  if (!expires.isUndefined() && !(expires.isDouble() && expires.toDouble() == double(expires.toInteger()))) {
    throw AuthAnswerFormatError("login answer: \"expires_in\" is not an integer");
  }
  const QJsonValue userValue = json.value(QStringLiteral("user"));
  if (!userValue.isUndefined() && !userValue.isObject()) {
    throw AuthAnswerFormatError("login answer: \"user\" is not an object");
  }
  // A missing "user" becomes an empty object here, which gives empty texts and the role "viewer".
  const QJsonObject user = userValue.toObject();
  return AuthSessionModel{
      token.toString(),
      textMember(user, QStringLiteral("id"), QString()),
      textMember(user, QStringLiteral("username"), QString()),
      textMember(user, QStringLiteral("display_name"), QString()),
      textMember(user, QStringLiteral("role"), QStringLiteral("viewer")),
  };
}

QString AuthSessionModel::userJson() const {
  return JsonObjectWriter()
      .add(QStringLiteral("id"), id)
      .add(QStringLiteral("username"), username)
      .add(QStringLiteral("display_name"), displayName)
      .add(QStringLiteral("role"), role)
      .toString();
}

}  // namespace korvane
