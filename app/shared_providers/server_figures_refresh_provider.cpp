/*
 * Builds a default RefreshTrigger for the scope, reading no other provider for it.
 */
#include "shared_providers/server_figures_refresh_provider.h"

namespace korvane {

const Provider<RefreshTrigger> serverFiguresRefreshProvider{
    "serverFiguresRefreshProvider", [](ProviderRef&) { return std::make_unique<RefreshTrigger>(); }};

}  // namespace korvane
