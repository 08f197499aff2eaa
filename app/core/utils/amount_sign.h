#pragma once

// The sign of an amount as a person sees it: that of the value rounded to two
// decimals, as formatNumber shows it. A balance of -0.004 shows "0" and is
// neither red nor green; every display that picks a tone (positive, negative,
// neutral) from an amount asks here.

namespace korvane {

enum class AmountSign { negative = -1, zero = 0, positive = 1 };

AmountSign displayedSign(double value);

}  // namespace korvane
