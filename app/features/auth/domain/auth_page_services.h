#pragma once

// What the login, set-up and lock pages use, handed to them by the route
// table (authPageServices in features/auth/data/auth_providers.h). The lock is
// looked up at each use: logout builds it anew.

#include <functional>

namespace korvane {

class AppLockNotifier;
class AppLockStorage;
class AuthNotifier;
class Clock;

struct AuthPageServices {
  std::function<AuthNotifier&()> auth;
  std::function<AppLockNotifier&()> lock;
  std::function<const AppLockStorage&()> lockStorage;
  std::function<const Clock&()> clock;
};

}  // namespace korvane
