#pragma once

// The arithmetic behind the card grid and the equal-height row, apart from
// any widget so it can be checked on its own.

#include <limits>
#include <optional>
#include <vector>

namespace korvane {

inline constexpr double kCardGridGap = 16;
inline constexpr double kCardGridCardWidth = 406;

struct CardGridMetrics {
  int columns = 1;
  double cardWidth = 0;
  bool operator==(const CardGridMetrics&) const = default;
};

// Columns and card width of a grid `width` wide: as many columns as the
// width divided by (card width + gap), rounded up, at least one. None when the
// grid shows nothing (width not positive, unbounded, or no room for a card).
std::optional<CardGridMetrics> cardGridMetrics(double width, double cardWidth = kCardGridCardWidth,
                                               double gap = kCardGridGap);

// The sizes of the rows when `count` cards are cut into rows of `columns`.
std::vector<int> cardGridRowSizes(int count, int columns);

struct EqualHeightGeometry {
  double width = 0;
  double height = 0;
  std::vector<double> widths;  // width given to each child
  std::vector<double> xs;      // left edge of each child
  bool operator==(const EqualHeightGeometry&) const = default;
};

inline constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Lays out children side by side, each with its slot width (a negative width
// counts as 0) and all with the height of the tallest (`heights` holds the
// height each child needs at its width). `maxWidth` may be kUnbounded; the
// height is then kept within [minHeight, maxHeight]. Right to left, the first
// child stands at the right edge.
EqualHeightGeometry equalHeightGeometry(const std::vector<double>& slotWidths, double spacing,
                                        const std::vector<double>& heights, double maxWidth, bool rightToLeft,
                                        double minHeight = 0, double maxHeight = kUnbounded);

}  // namespace korvane
