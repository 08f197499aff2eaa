#pragma once

// The page of "/login": the product name over one white card on the dark
// page with the user name, the password (hidden until the eye is pressed),
// the error of the last attempt and the sign-in button. It calls
// AuthNotifier::login; the route guard leaves the page once signed in.

#include <QWidget>

#include <optional>

#include "core/state/async_value.h"
#include "features/auth/domain/auth_page_services.h"
#include "features/auth/domain/auth_status.h"

class QAction;
class QLabel;

namespace korvane {

class AppButton;
class AppTextField;
class AuthNotifier;

class LoginScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCardMaxWidth = 420;
  static inline const QString kRequired = QStringLiteral("هذا الحقل مطلوب");
  // For a failure that is not an AuthException (an answer of the wrong shape).
  static inline const QString kFallbackError = QStringLiteral("اسم المستخدم أو كلمة المرور غير صحيحة");
  // Shown after the server ended the session, until the next attempt.
  static inline const QString kSessionEnded = QStringLiteral("انتهت الجلسة، يرجى تسجيل الدخول مرة أخرى.");

  explicit LoginScreen(const AuthPageServices& services, QWidget* parent = nullptr);

  // Validates the fields and starts the login.
  void _submit();
  // The text of the error box for a state of authProvider, or none.
  static std::optional<QString> _errorMessage(const AsyncValue<AuthStatus>& state);

  bool passwordHidden() const { return m_obscure; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  void setPasswordHidden(bool hidden);

  AuthNotifier& m_auth;
  AppTextField* m_username;
  AppTextField* m_password;
  QAction* m_eye;
  QLabel* m_errorBox;
  AppButton* m_button;
  bool m_obscure = true;
};

}  // namespace korvane
