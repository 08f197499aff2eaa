#pragma once

// The checks and clean-ups that the funder payment use cases share.

#include <QString>

#include <optional>

#include "core/utils/amount_bound.h"
#include "features/payments/domain/payment_validation_exception.h"

namespace korvane::paymentRules {

// Anything not above zero is refused, NaN included, and so is an amount
// beyond the entry bound.
inline void requirePositiveAmount(double amount) {
  if (!(amount > 0)) throw PaymentValidationException();
  if (!withinEnteredBound(amount)) throw PaymentValidationException(amountTooLargeMessage());
}

// The note as stored: trimmed, and none when nothing is left.
inline std::optional<QString> cleanNote(const QString& note) {
  const QString trimmed = note.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

}  // namespace korvane::paymentRules
