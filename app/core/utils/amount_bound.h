#pragma once

// The largest amount, price or quantity that a person may enter, and the
// messages that refuse a larger one. Amounts are doubles: above 2^53 (about
// 9e15) they no longer hold every whole number, and well before that a sum
// of several figures stops being exact to the cent. 10^13 keeps a large
// project's pound figures (hundreds of billions) far inside the range where
// totals still add up to the cent, and refuses typing slips such as 10^20.

#include <QString>

namespace korvane {

inline constexpr double kMaxEnteredValue = 1e13;

// True for a finite value whose magnitude is at most kMaxEnteredValue. NaN
// and the infinities are outside.
bool withinEnteredBound(double value);

// "المبلغ أكبر من الحد المسموح به (10,000,000,000,000)": an amount, a price or a rate.
QString amountTooLargeMessage();
// The same for a quantity.
QString quantityTooLargeMessage();
// The same for a line's quantity × price.
QString lineTotalTooLargeMessage();

}  // namespace korvane
