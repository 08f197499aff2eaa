#pragma once

// The refusal of a workshop, contract item or workshop payment write; its
// text is the Arabic message the form shows as it is.

#include <QString>

#include <stdexcept>

namespace korvane {

class WorkshopValidationException : public std::runtime_error {
 public:
  explicit WorkshopValidationException(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

  static QString nameRequired() { return QStringLiteral("اسم الورشة مطلوب"); }
  static QString nameTooLong() { return QStringLiteral("الحد الاقصى 200 حرف"); }
  static QString categoryTooLong() { return QStringLiteral("الحد الاقصى 120 حرف"); }
  static QString duplicate() { return QStringLiteral("هذه الورشة موجودة بنفس الاسم والاختصاص"); }
  static QString descriptionRequired() { return QStringLiteral("وصف البند مطلوب"); }
  static QString unitRequired() { return QStringLiteral("اختر وحدة القياس"); }
  static QString unitInvalid() { return QStringLiteral("وحدة القياس غير صالحة"); }
  static QString amountNotPositive() { return QStringLiteral("قيمة الدفعة يجب ان تكون أكبر من صفر"); }
  static QString dateOutOfRange() { return QStringLiteral("التاريخ يجب أن يكون بين 2020 و2100"); }

 private:
  QString m_message;
};

}  // namespace korvane
