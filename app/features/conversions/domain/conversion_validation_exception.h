#pragma once

// The refusal of a conversion add or edit: an amount or the rate is not
// above zero. Its text is always the same.

#include <QString>

#include <stdexcept>

namespace korvane {

class ConversionValidationException : public std::runtime_error {
 public:
  ConversionValidationException() : std::runtime_error(text().toStdString()) {}
  static QString text() { return QStringLiteral("يرجى إدخال قيم صحيحة"); }
  QString message() const { return text(); }
};

}  // namespace korvane
