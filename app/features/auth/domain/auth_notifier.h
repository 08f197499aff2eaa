#pragma once

// The sign-in state of the application, held by authProvider. The route guard
// reads it, the router's refresh listens to it, the splash waits for its
// first value, the login page calls login() and the shell's logout calls
// logout().

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "features/auth/domain/auth_status.h"

namespace korvane {

class AuthNotifier : public Notifier<AsyncValue<AuthStatus>> {
 public:
  using Notifier::Notifier;

  // Signs in: loading, then authenticated, or the error of the attempt
  // (an AuthException for every expected failure). Never throws.
  virtual QCoro::Task<> login(QString password, QString username) = 0;

  // Ends the session: clears the stored session and the PIN lock, then the
  // state becomes unauthenticated. Throws when it could not be done.
  virtual QCoro::Task<> logout() = 0;

  // True from the moment the server ended the session (the state then turns
  // unauthenticated) until the next sign-in attempt or logout, so that the
  // login page can say why the user is there.
  bool sessionEnded() const { return m_sessionEnded; }

 protected:
  void setSessionEnded(bool ended) { m_sessionEnded = ended; }

 private:
  bool m_sessionEnded = false;
};

}  // namespace korvane
