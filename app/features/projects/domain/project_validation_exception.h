#pragma once

// The refusal of a project add or edit; its text is the Arabic message the
// form shows as it is.

#include <QString>

#include <stdexcept>

namespace korvane {

class ProjectValidationException : public std::runtime_error {
 public:
  explicit ProjectValidationException(const QString& message)
      : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

  static QString nameRequired() { return QStringLiteral("اسم المشروع مطلوب"); }
  static QString tooLong() { return QStringLiteral("الحد الاقصى 200 حرف"); }
  static QString readOnly() {
    return QStringLiteral("هذا المشروع مقفول للقراءة فقط - غيّر حالته إلى \"نشط\" أولاً للتعديل");
  }

 private:
  QString m_message;
};

}  // namespace korvane
