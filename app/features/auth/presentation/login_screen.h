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
  // For a login answer of the wrong shape: the server did not accept the sign-in.
  static inline const QString kFallbackError = QStringLiteral("اسم المستخدم أو كلمة المرور غير صحيحة");
  // For any other failure, one of this device (the database, a store): the
  // password was not judged wrong, so it must not be called wrong.
  static inline const QString kLoginFailed = QStringLiteral("تعذّر إكمال تسجيل الدخول على هذا الجهاز، حاول مرة أخرى");
  // The secure store gave way after it had worked: the session lasts for this run.
  static inline const QString kSessionForThisRun = QStringLiteral(
      "تعذّر الوصول إلى التخزين الآمن على هذا الجهاز: الجلسة محفوظة لهذا التشغيل فقط، وسيُطلب تسجيل الدخول من جديد عند "
      "التشغيل القادم.");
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
  // The user name takes the focus when the page opens, so typing goes there.
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();
  void setPasswordHidden(bool hidden);
  // Gives the user name the focus once the page shows and the field is enabled.
  void takeFirstFocus();

  AuthNotifier& m_auth;
  AppTextField* m_username;
  AppTextField* m_password;
  QAction* m_eye;
  QLabel* m_errorBox;
  AppButton* m_button;
  bool m_obscure = true;
  bool m_firstFocusPending = false;
  bool m_firstFocusTaken = false;
};

}  // namespace korvane
