#pragma once

// The entry point that the application library exports and the host calls.

#include <string>
#include <vector>

class QWidget;

namespace korvane::host {

class MethodChannelRegistry;

struct AppEntryContext {
  // Arguments after the program name, as UTF-8.
  std::vector<std::string> arguments;
  // The view the application fills; owned by the host's window.
  QWidget* view = nullptr;
  // The host's native plugins.
  MethodChannelRegistry* channels = nullptr;
};

inline constexpr const char* kAppEntrySymbol = "korvaneAppMain";
inline constexpr const char* kAppLibraryName = "app";
inline constexpr const char* kDataFolderName = "data";

// Returns 0 when the application has been built into the view.
using AppEntryFunction = int (*)(AppEntryContext* context);

}  // namespace korvane::host
