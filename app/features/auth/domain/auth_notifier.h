#pragma once

// The sign-in state of the application, held by authProvider. The route guard
// reads it, the router's refresh listens to it, the splash waits for its
// first value and the shell's logout calls logout().

#include <qcoro/qcorotask.h>

#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "features/auth/domain/auth_status.h"

namespace korvane {

class AuthNotifier : public Notifier<AsyncValue<AuthStatus>> {
 public:
  using Notifier::Notifier;

  // Ends the session: clears the stored session and the PIN lock, then the
  // state becomes unauthenticated. Throws when it could not be done.
  virtual QCoro::Task<> logout() = 0;
};

}  // namespace korvane
