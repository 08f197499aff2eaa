#pragma once

// The one rule of the conversion use cases.

#include "core/utils/amount_bound.h"
#include "features/conversions/domain/conversion_validation_exception.h"

namespace korvane::conversionRules {

// The rate and both amounts must be above zero (NaN is not) and within the
// entry bound.
inline void requirePositive(double rate, double amountUsd, double amountSyp) {
  if (!(rate > 0) || !(amountUsd > 0) || !(amountSyp > 0)) throw ConversionValidationException();
  if (!withinEnteredBound(rate) || !withinEnteredBound(amountUsd) || !withinEnteredBound(amountSyp)) {
    throw ConversionValidationException(amountTooLargeMessage());
  }
}

}  // namespace korvane::conversionRules
