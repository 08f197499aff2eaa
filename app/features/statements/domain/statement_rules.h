#pragma once

// The checks that the statement use cases share.

#include <QString>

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

}  // namespace korvane::statementRules
