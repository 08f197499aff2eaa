#pragma once

// The login answer of the server.

#include <QJsonObject>
#include <QString>

#include <stdexcept>

#include "features/auth/domain/auth_user.h"

namespace korvane {

// A login answer of the wrong shape (no text token, a member of another
// type). Not an AuthException: the login page shows its fixed text for it.
class AuthAnswerFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AuthSessionModel {
  QString accessToken;
  QString id;
  QString username;
  QString displayName;
  QString role;

  // Throws AuthAnswerFormatError.
  static AuthSessionModel fromJson(const QJsonObject& json);
  AuthUser user() const { return AuthUser{id}; }
  // {"id", "username", "display_name", "role"}, in this order, as stored.
  QString userJson() const;

  bool operator==(const AuthSessionModel&) const = default;
};

}  // namespace korvane
