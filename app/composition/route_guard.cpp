/*
 * Decides in a fixed order, and the first rule that applies wins: the splash page, then the
 * sign-in state, then the PIN lock. Under an unchanged state, asking again about each returned
 * location ends with none: signed in and locked, /login gives /, which gives /lock, which passes.
 */
#include "composition/route_guard.h"

namespace korvane {

std::optional<QString> routeRedirect(const QString& location, const AsyncValue<AuthStatus>& auth, AppLockState lock) {
  static const QString splash = QStringLiteral("/splash");
  static const QString login = QStringLiteral("/login");
  static const QString setupLock = QStringLiteral("/setup-lock");
  static const QString lockPage = QStringLiteral("/lock");
  static const QString home = QStringLiteral("/");

  // The splash page decides itself where to go.
  if (location == splash) return std::nullopt;
  // While loading, /login falls through to the checks below, so it stays in place unless an
  // earlier value already says signed in.
  if (auth.isLoading() && location != login) return splash;

  // A failed state without an earlier value counts as signed out.
  const bool signedIn = auth.value().has_value() && *auth.value() == AuthStatus::authenticated;
  if (!signedIn) return location == login ? std::nullopt : std::optional<QString>(login);
  if (location == login) return home;

  switch (lock) {
    case AppLockState::loading:
      return splash;
    case AppLockState::needsSetup:
      return location == setupLock ? std::nullopt : std::optional<QString>(setupLock);
    case AppLockState::locked:
      return location == lockPage ? std::nullopt : std::optional<QString>(lockPage);
    // The lock pages have no use once unlocked; any other location passes.
    case AppLockState::unlocked:
      if (location == lockPage || location == setupLock) return home;
      break;
  }
  return std::nullopt;
}

}  // namespace korvane
