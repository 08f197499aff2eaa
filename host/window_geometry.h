#pragma once

// The arithmetic of the main window: its DPI-scaled bounds and the title-bar
// choice from the user's light/dark setting.

#include <cstdint>
#include <optional>

#include "platform/win32_api.h"

namespace korvane::host {

struct LogicalPoint {
  unsigned x = 0;
  unsigned y = 0;
};

struct LogicalSize {
  unsigned width = 0;
  unsigned height = 0;
};

// Origin and size times DPI / 96, each truncated toward zero.
platform::Rect scaledWindowBounds(LogicalPoint origin, LogicalSize size, unsigned dpi);

// The title bar from "AppsUseLightTheme": nothing (keep the system default)
// when the value is missing, dark when it is 0, light otherwise.
std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme);

}  // namespace korvane::host
