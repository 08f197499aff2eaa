#pragma once

// The refusal of a supplier, invoice, invoice item or supplier payment write;
// its text is the Arabic message the form shows as it is.

#include <QString>

#include <stdexcept>

namespace korvane {

class SupplierValidationException : public std::runtime_error {
 public:
  explicit SupplierValidationException(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

  static QString nameRequired() { return QStringLiteral("اسم المورد مطلوب"); }
  static QString nameTooLong() { return QStringLiteral("الحد الاقصى 200 حرف"); }
  static QString materialTooLong() { return QStringLiteral("الحد الاقصى 120 حرف"); }
  static QString duplicate() { return QStringLiteral("هذا المورد موجود بنفس الاسم ونوع المادة"); }
  static QString dateOutOfRange() { return QStringLiteral("التاريخ يجب أن يكون بين 2020 و2100"); }
  static QString descriptionRequired() { return QStringLiteral("وصف البند مطلوب"); }
  static QString amountNotPositive() { return QStringLiteral("قيمة الدفعة يجب ان تكون أكبر من صفر"); }

 private:
  QString m_message;
};

}  // namespace korvane
