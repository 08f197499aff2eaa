#pragma once

// The checks that the statement use cases share.

#include <QString>

#include <vector>

#include "core/utils/amount_bound.h"
#include "features/statements/domain/statement.h"
#include "features/statements/domain/statement_validation_exception.h"

namespace korvane::statementRules {

// The execution fee is a percentage of the expenses, 0 to 100 inclusive.
inline void requireFeeInRange(double percent) {
  if (!(percent >= 0 && percent <= 100)) {
    throw StatementValidationException(StatementValidationException::feeOutOfRange());
  }
}

inline void validateStatementItem(const QString& description) {
  if (description.trimmed().isEmpty()) {
    throw StatementValidationException(StatementValidationException::descriptionRequired());
  }
}

// Both amounts of an item within the entry bound (either sign; NaN is outside).
inline void requireItemAmountsInBound(double amountUsd, double amountSyp) {
  if (!withinEnteredBound(amountUsd) || !withinEnteredBound(amountSyp)) {
    throw StatementValidationException(amountTooLargeMessage());
  }
}

// A new statement takes the fee of the project's latest one, 0 without any.
// The list comes latest first (date, then creation time, then insertion
// order), the same order that picks the latest statement for the project
// totals, so the list, the totals and a new statement agree.
inline double newStatementFeePercent(const std::vector<Statement>& latestFirst) {
  return latestFirst.empty() ? 0.0 : latestFirst.front().executionFeePercent;
}

}  // namespace korvane::statementRules
