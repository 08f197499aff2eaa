/*
 * Carries a failed sign-in's display text, with an optional code and field, through ordinary
 * exception handling. AuthRepositoryImpl::login builds one from each ApiException it catches, so
 * callers need not know the network type.
 */
#pragma once

// An expected failure of signing in: its Arabic message is shown to the user
// as it is.

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace korvane {

class AuthException : public std::exception {
 public:
  explicit AuthException(QString message, std::optional<QString> code = std::nullopt,
                         std::optional<QString> field = std::nullopt)
      : m_message(std::move(message)),
        m_code(std::move(code)),
        m_field(std::move(field)),
        m_what(m_message.toStdString()) {}

  const QString& message() const { return m_message; }
  const std::optional<QString>& code() const { return m_code; }
  const std::optional<QString>& field() const { return m_field; }
  const char* what() const noexcept override { return m_what.c_str(); }

 private:
  QString m_message;
  std::optional<QString> m_code;
  std::optional<QString> m_field;
  // Holds the bytes that what() points to, so the pointer stays valid as long as the exception
  // does. Declared after m_message because members are initialised in this order and this one is
  // made from it.
  std::string m_what;
};

namespace auth_messages {
inline const QString kCredentialsRequired = QStringLiteral("الرجاء إدخال اسم المستخدم وكلمة المرور");
inline const QString kUnsyncedChangesOfAnotherUser = QStringLiteral(
    "توجد تغييرات غير مرفوعة لمستخدم آخر على هذا الجهاز. سجّل الدخول بالحساب السابق وزامن أولاً لتجنب فقدان البيانات.");
}  // namespace auth_messages

}  // namespace korvane
