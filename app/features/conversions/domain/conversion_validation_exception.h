#pragma once

// The refusal of a conversion add or edit: an amount or the rate is not
// above zero (text()) or beyond the entry bound; its text is the Arabic
// message shown.

#include <QString>

#include <stdexcept>

namespace korvane {

class ConversionValidationException : public std::runtime_error {
 public:
  explicit ConversionValidationException(const QString& message = text())
      : std::runtime_error(message.toStdString()), m_message(message) {}
  static QString text() { return QStringLiteral("يرجى إدخال قيم صحيحة"); }
  const QString& message() const { return m_message; }

 private:
  QString m_message;
};

}  // namespace korvane
