/*
 * Defines the provider with a factory that throws, so a scope needs a navigator installed before
 * reading it.
 */
#include "core/navigation/app_navigator.h"

#include <stdexcept>

namespace korvane {

const Provider<AppNavigator> appNavigatorProvider{
    "appNavigatorProvider", [](ProviderRef&) -> std::unique_ptr<AppNavigator> {
      throw std::logic_error("appNavigatorProvider: no router has been built in this scope");
    }};

}  // namespace korvane
