#pragma once

// The refusal of a statement or item add or edit; its text is the Arabic
// message the form shows as it is.

#include <QString>

#include <stdexcept>

namespace korvane {

class StatementValidationException : public std::runtime_error {
 public:
  explicit StatementValidationException(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

  static QString feeOutOfRange() { return QStringLiteral("نسبة أجور التنفيذ يجب أن تكون بين 0 و100"); }
  static QString descriptionRequired() { return QStringLiteral("وصف البند مطلوب"); }

 private:
  QString m_message;
};

}  // namespace korvane
