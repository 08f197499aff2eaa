/*
 * Works out the window's pixel bounds and the title-bar choice from plain values.
 */
#include "window_geometry.h"

namespace korvane::host {

platform::Rect scaledWindowBounds(LogicalPoint origin, LogicalSize size, unsigned dpi) {
  const double scale = dpi / 96.0;
  const auto scaled = [scale](unsigned value) { return static_cast<int>(value * scale); };
  const int x = scaled(origin.x);
  const int y = scaled(origin.y);
  // Sizes are truncated apart from the origin: at 144 DPI, x 11 and width 101 give 16 and 16 + 151
  // = 167.
  return platform::Rect{x, y, x + scaled(size.width), y + scaled(size.height)};
}

std::optional<bool> darkTitleBarFor(std::optional<std::uint32_t> appsUseLightTheme) {
  if (!appsUseLightTheme) return std::nullopt;
  return *appsUseLightTheme == 0;
}

}  // namespace korvane::host
