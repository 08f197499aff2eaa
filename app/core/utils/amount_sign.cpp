#include "core/utils/amount_sign.h"

#include "core/utils/number_format.h"

namespace korvane {

AmountSign displayedSign(double value) {
  // Decided on the shown text itself, so that tone and text never disagree.
  const QString shown = formatNumber(value);
  // "0", and the dash of a figure that is not finite, have no sign a person could read.
  if (shown == QLatin1String("0") || shown == notAFigureText()) return AmountSign::zero;
  if (shown.startsWith(u'-')) return AmountSign::negative;
  return AmountSign::positive;
}

}  // namespace korvane
