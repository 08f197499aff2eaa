// The access guard's rules, first match wins.

#include <gtest/gtest.h>

#include <stdexcept>

#include "composition/route_guard.h"

using namespace korvane;

namespace {

enum class Auth { loading, reloadingSignedIn, reloadingSignedOut, signedIn, signedOut, failedNoValue, failedSignedIn };

AsyncValue<AuthStatus> authOf(Auth a) {
  const auto failure = std::make_exception_ptr(std::runtime_error("storage"));
  switch (a) {
    case Auth::loading:
      return AsyncValue<AuthStatus>::loading();
    case Auth::reloadingSignedIn:
      return AsyncValue<AuthStatus>::data(AuthStatus::authenticated).toLoading();
    case Auth::reloadingSignedOut:
      return AsyncValue<AuthStatus>::data(AuthStatus::unauthenticated).toLoading();
    case Auth::signedIn:
      return AsyncValue<AuthStatus>::data(AuthStatus::authenticated);
    case Auth::signedOut:
      return AsyncValue<AuthStatus>::data(AuthStatus::unauthenticated);
    case Auth::failedNoValue:
      return AsyncValue<AuthStatus>::error(failure);
    case Auth::failedSignedIn:
      return AsyncValue<AuthStatus>::data(AuthStatus::authenticated).toError(failure);
  }
  return {};
}

struct GuardCase {
  const char* location;
  Auth auth;
  AppLockState lock;
  const char* expected;  // nullptr: no redirect
};

class RouteGuardTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(RouteGuardTest, Decides) {
  const GuardCase& c = GetParam();
  const std::optional<QString> result = routeRedirect(QString::fromUtf8(c.location), authOf(c.auth), c.lock);
  if (c.expected == nullptr) {
    EXPECT_FALSE(result.has_value()) << c.location << " -> " << result.value_or(QString()).toStdString();
  } else {
    ASSERT_TRUE(result.has_value()) << c.location;
    EXPECT_EQ(result->toStdString(), c.expected) << c.location;
  }
}

using L = AppLockState;
INSTANTIATE_TEST_SUITE_P(
    Rules, RouteGuardTest,
    ::testing::Values(
        // 1: the splash page is never redirected, whatever the states.
        GuardCase{"/splash", Auth::loading, L::loading, nullptr},
        GuardCase{"/splash", Auth::signedOut, L::loading, nullptr},
        GuardCase{"/splash", Auth::signedIn, L::locked, nullptr},
        GuardCase{"/splash", Auth::signedIn, L::unlocked, nullptr},
        // 2: loading (first load or reload) sends every page but /login to /splash.
        GuardCase{"/", Auth::loading, L::unlocked, "/splash"},
        GuardCase{"/shortcuts", Auth::reloadingSignedIn, L::unlocked, "/splash"},
        GuardCase{"/lock", Auth::loading, L::locked, "/splash"},
        GuardCase{"/login", Auth::loading, L::loading, nullptr},
        GuardCase{"/login", Auth::reloadingSignedOut, L::loading, nullptr},
        GuardCase{"/login", Auth::reloadingSignedIn, L::unlocked, "/"},  // rule 4: the value is still authenticated
        // 3: not signed in: every page but /login goes to /login; a failure without a value counts as signed out.
        GuardCase{"/", Auth::signedOut, L::loading, "/login"},
        GuardCase{"/shortcuts", Auth::signedOut, L::unlocked, "/login"},
        GuardCase{"/setup-lock", Auth::signedOut, L::needsSetup, "/login"},
        GuardCase{"/project/P/overview", Auth::failedNoValue, L::unlocked, "/login"},
        GuardCase{"/no/such/page", Auth::signedOut, L::loading, "/login"},
        // 4: signed in on /login goes home, even while the lock is loading (before rule 6).
        GuardCase{"/login", Auth::signedIn, L::loading, "/"}, GuardCase{"/login", Auth::signedIn, L::unlocked, "/"},
        GuardCase{"/login", Auth::failedSignedIn, L::unlocked, "/"},
        // 5: signed out on /login stays.
        GuardCase{"/login", Auth::signedOut, L::loading, nullptr},
        GuardCase{"/login", Auth::failedNoValue, L::loading, nullptr},
        // 6: signed in, lock loading: /splash.
        GuardCase{"/", Auth::signedIn, L::loading, "/splash"},
        GuardCase{"/lock", Auth::signedIn, L::loading, "/splash"},
        // 7: no PIN yet.
        GuardCase{"/", Auth::signedIn, L::needsSetup, "/setup-lock"},
        GuardCase{"/lock", Auth::signedIn, L::needsSetup, "/setup-lock"},
        GuardCase{"/setup-lock", Auth::signedIn, L::needsSetup, nullptr},
        // 8: locked.
        GuardCase{"/project/P/workshops", Auth::signedIn, L::locked, "/lock"},
        GuardCase{"/setup-lock", Auth::signedIn, L::locked, "/lock"},
        GuardCase{"/lock", Auth::signedIn, L::locked, nullptr},
        // 9: unlocked on the lock pages goes home.
        GuardCase{"/lock", Auth::signedIn, L::unlocked, "/"},
        GuardCase{"/setup-lock", Auth::signedIn, L::unlocked, "/"},
        // 10: otherwise the page is shown (a failed reload keeps the earlier value).
        GuardCase{"/", Auth::signedIn, L::unlocked, nullptr},
        GuardCase{"/shortcuts", Auth::failedSignedIn, L::unlocked, nullptr},
        GuardCase{"/project/P/supplier/S/invoices/invoice/I", Auth::signedIn, L::unlocked, nullptr},
        GuardCase{"/project/P", Auth::signedIn, L::unlocked, nullptr}));

}  // namespace
