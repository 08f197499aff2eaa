/*
 * Builds labels by plain joining; an empty unit leaves empty parentheses.
 */
#include "core/constants/app_strings.h"

namespace korvane {

QString AppStrings::settledQtyFieldLabel(const QString& unit, const QString& itemName) {
  return QString::fromUtf8("الكمية (") + unit + QString::fromUtf8(") لـ ") + itemName;
}

}  // namespace korvane
