#pragma once

// The refusal of a funder payment add or edit. Its one rule is a positive
// amount, so its text is always the same.

#include <QString>

#include <stdexcept>

namespace korvane {

class PaymentValidationException : public std::runtime_error {
 public:
  PaymentValidationException() : std::runtime_error(text().toStdString()) {}
  static QString text() { return QStringLiteral("قيمة الدفعة يجب ان تكون أكبر من صفر"); }
  QString message() const { return text(); }
};

}  // namespace korvane
