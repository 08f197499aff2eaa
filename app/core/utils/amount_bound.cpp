/*
 * Checks entered figures against one bound and builds the refusal texts from the same constant, so
 * a changed bound shows up in both.
 */
#include "core/utils/amount_bound.h"

#include <cmath>

#include "core/utils/number_format.h"

namespace korvane {

namespace {
QString boundSuffix() { return QStringLiteral(" أكبر من الحد المسموح به (") + formatNumber(kMaxEnteredValue) + u')'; }
}  // namespace

// NaN fails the comparison, so it is refused without a test of its own.
bool withinEnteredBound(double value) { return std::fabs(value) <= kMaxEnteredValue; }

QString amountTooLargeMessage() { return QStringLiteral("المبلغ") + boundSuffix(); }

QString quantityTooLargeMessage() { return QStringLiteral("الكمية") + boundSuffix(); }

QString lineTotalTooLargeMessage() { return QStringLiteral("إجمالي البند (الكمية × السعر)") + boundSuffix(); }

}  // namespace korvane
