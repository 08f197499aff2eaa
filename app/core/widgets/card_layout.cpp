/*
 * Pure layout arithmetic: plain numbers go in and sizes or positions come out, with no state kept
 * between calls. One part divides a width into equal columns and a card count into rows; the other
 * places children of different widths side by side at one shared height.
 */
#include "core/widgets/card_layout.h"

#include <algorithm>
#include <cmath>

namespace korvane {

std::optional<CardGridMetrics> cardGridMetrics(double width, double cardWidth, double gap) {
  // Written as !(width > 0) so that NaN is turned away along with zero and negatives.
  if (!(width > 0) || !std::isfinite(width)) return std::nullopt;
  // Rounding up makes cards shrink rather than leave a gap at the end. A width of 1000 with 406
  // cards and a gap of 16 gives 1000 / 422 = 2.37, so 3 columns, each (1000 - 32) / 3 = 322.67
  // wide.
  const double columns = std::max(1.0, std::ceil(width / (cardWidth + gap)));
  // More columns than a widget row could ever hold means nothing fits.
  if (columns > 10000) return std::nullopt;
  // The limit above also keeps this cast within the range of int.
  const int n = static_cast<int>(columns);
  const double card = (width - (n - 1) * gap) / n;
  if (!(card > 0)) return std::nullopt;
  return CardGridMetrics{n, card};
}

std::vector<int> cardGridRowSizes(int count, int columns) {
  std::vector<int> rows;
  if (count <= 0 || columns <= 0) return rows;
  // The last row takes what is left: 7 cards in 3 columns give 3, 3, 1.
  for (int start = 0; start < count; start += columns) rows.push_back(std::min(columns, count - start));
  return rows;
}

EqualHeightGeometry equalHeightGeometry(const std::vector<double>& slotWidths, double spacing,
                                        const std::vector<double>& heights, double maxWidth, bool rightToLeft,
                                        double minHeight, double maxHeight) {
  EqualHeightGeometry g;
  const std::size_t n = slotWidths.size();
  // n is unsigned, so n - 1 would wrap round for an empty row.
  double total = spacing * (n > 0 ? double(n - 1) : 0.0);
  for (double w : slotWidths) total += w;
  const double width = std::isfinite(maxWidth) ? maxWidth : total;

  g.widths.assign(n, 0.0);
  g.xs.assign(n, 0.0);
  // Nothing to lay out: the size stays 0, but widths and xs still hold one zero per child, so
  // indexing them by child stays valid.
  if (!(width > 0) || !(total > 0) || n == 0) return g;

  double tallest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    g.widths[i] = std::max(0.0, slotWidths[i]);
    // A child without an entry in heights counts as 0 high.
    if (i < heights.size()) tallest = std::max(tallest, heights[i]);
  }
  g.width = width;
  // std::clamp needs its lower bound not to exceed the upper one, so minHeight wins when the two
  // conflict.
  g.height = std::clamp(tallest, minHeight, std::max(minHeight, maxHeight));

  double before = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Widths 100 and 50 with spacing 10 in a width of 200 stand at 0 and 110, or right to left at
    // 100 and 40.
    g.xs[i] = rightToLeft ? g.width - before - g.widths[i] : before;
    before += g.widths[i] + spacing;
  }
  return g;
}

}  // namespace korvane
