#pragma once

// The refusal of a funder payment add or edit: an amount not above zero
// (text()) or beyond the entry bound; its text is the Arabic message shown.

#include <QString>

#include <stdexcept>

namespace korvane {

class PaymentValidationException : public std::runtime_error {
 public:
  explicit PaymentValidationException(const QString& message = text())
      : std::runtime_error(message.toStdString()), m_message(message) {}
  static QString text() { return QStringLiteral("قيمة الدفعة يجب ان تكون أكبر من صفر"); }
  const QString& message() const { return m_message; }

 private:
  QString m_message;
};

}  // namespace korvane
