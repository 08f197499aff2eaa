#pragma once

// The application's router as the features meet it: the route table (the
// whole-window pages, the pages in the application shell and those in the
// workshop and supplier frames) and the access guard that follows the
// sign-in and PIN-lock states. appRouterProvider builds the router once and
// installs it as the scope's AppNavigator.

#include <vector>

#include "core/router/app_router.h"
#include "core/router/route_table.h"
#include "core/state/provider_scope.h"

namespace korvane {

std::vector<RouteDef> appRouteTable();

extern const Provider<AppRouter> appRouterProvider;

}  // namespace korvane
