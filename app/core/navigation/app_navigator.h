#pragma once

// How a page moves the application to another location without knowing the
// router: it reads appNavigatorProvider and calls go() with a location from
// RoutePaths. The router implements this interface and installs itself when
// appRouterProvider builds it, so the route table stays the only place that
// knows every page.
//
//   scope.read(appNavigatorProvider).go(RoutePaths::projectOverviewPath(id));

#include <QString>

#include "core/state/provider_scope.h"

namespace korvane {

class AppNavigator {
 public:
  virtual ~AppNavigator() = default;
  // Replaces the current location (no history); the access guard may send
  // the navigation elsewhere.
  virtual void go(const QString& location) = 0;
};

// Filled by the router; reading it in a scope without a router throws
// std::logic_error.
extern const Provider<AppNavigator> appNavigatorProvider;

}  // namespace korvane
