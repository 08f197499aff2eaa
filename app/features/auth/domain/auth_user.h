#pragma once

#include <QString>

namespace korvane {

// The signed-in user as the application sees it: the server's user id.
struct AuthUser {
  QString id;
  bool operator==(const AuthUser&) const = default;
};

// What a successful login did: who signed in, and whether that user replaced
// another one on this machine (local data wiped, the PIN of the previous user
// deleted, so the new user chooses a PIN of their own).
struct LoginOutcome {
  AuthUser user;
  bool replacedPreviousUser = false;
  bool operator==(const LoginOutcome&) const = default;
};

}  // namespace korvane
