#include "core/utils/amount_sign.h"

#include "core/utils/number_format.h"

namespace korvane {

AmountSign displayedSign(double value) {
  // Decided on the shown text itself, so that tone and text never disagree.
  const QString shown = formatNumber(value);
  if (shown == QLatin1String("0")) return AmountSign::zero;
  if (shown.startsWith(u'-')) return AmountSign::negative;
  // NaN has no sign a person could read.
  if (value != value) return AmountSign::zero;
  return AmountSign::positive;
}

}  // namespace korvane
