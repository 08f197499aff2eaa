#pragma once

// The two pages that guard the application after sign-in: "/setup-lock"
// (choose a six-digit PIN and type it twice) and "/lock" (type it; wrong
// entries in a row lock entry for a while and the tenth signs the user out).
// They change the lock state only; the route guard moves on.

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

#include "features/auth/domain/auth_page_services.h"

class QLabel;
class QGraphicsOpacityEffect;
class QPushButton;

namespace korvane {

class AppLockStorage;
class Clock;
class PinDots;
class PinKeypad;

namespace lock_texts {
inline const QString kSetupTitle = QStringLiteral("إعداد رمز القفل");
inline const QString kSetupLine = QStringLiteral("أدخل رمز PIN من 6 أرقام لحماية التطبيق");
inline const QString kConfirmTitle = QStringLiteral("تأكيد رمز القفل");
inline const QString kConfirmLine = QStringLiteral("أدخل الرمز مرة أخرى للتأكيد");
inline const QString kWeakPin = QStringLiteral("الرمز ضعيف جداً (يجب ألا يكون متسلسلاً أو مكرراً)");
inline const QString kPinSet = QStringLiteral("تم تعيين رمز القفل بنجاح");
inline const QString kMismatch = QStringLiteral("الرمز غير متطابق، حاول مرة أخرى");
inline const QString kLockTitle = QStringLiteral("أدخل رمز القفل");
inline const QString kLockLine = QStringLiteral("التطبيق مقفل لحماية بياناتك");
inline const QString kLockedOut = QStringLiteral("تم إقفال التطبيق مؤقتاً لكثرة المحاولات الخاطئة");
inline const QString kWrongPin = QStringLiteral("الرمز غير صحيح");
inline const QString kForgot = QStringLiteral("نسيت الرمز؟ (تسجيل خروج)");
inline const QString kStoreFailed = QStringLiteral("تعذّر الوصول إلى التخزين الآمن، حاول مرة أخرى");
inline const QString kPinForThisRun = QStringLiteral(
    "لا يتوفر تخزين آمن على هذا الجهاز: رمز القفل محفوظ لهذا التشغيل فقط، وسيُطلب تعيينه من جديد عند التشغيل القادم.");
}  // namespace lock_texts

// The frame both pages share: a title, one line, the six dots and the keypad,
// centred on the page background and scrollable when the window is low.
class PinEntryPage : public QWidget {
  Q_OBJECT

 public:
  PinKeypad* keypad() const { return m_keypad; }
  PinDots* dots() const { return m_dots; }
  QLabel* titleLabel() const { return m_title; }
  QLabel* lineLabel() const { return m_line; }
  const QString& typed() const { return m_pin; }

 protected:
  PinEntryPage(AuthPageServices services, const QString& name, QWidget* parent);
  void paintEvent(QPaintEvent* event) override;
  // Places a widget under the keypad.
  void addFooter(QWidget* widget);
  void setTexts(const QString& title, const QString& line);
  void setTyped(QString pin);

  AuthPageServices m_services;
  QString m_pin;

 private:
  QLabel* m_title;
  QLabel* m_line;
  PinDots* m_dots;
  PinKeypad* m_keypad;
  QWidget* m_column;
};

class SetupLockScreen : public PinEntryPage {
  Q_OBJECT

 public:
  explicit SetupLockScreen(AuthPageServices services, QWidget* parent = nullptr);

  bool confirming() const { return m_confirming; }

  void _onDigitTap(const QString& digit);
  void _onBackspaceTap();

 private:
  void _processCompletePin();
  QCoro::Task<> storePin(QString pin);
  void restart();

  std::optional<QString> m_firstPin;
  bool m_confirming = false;
  bool m_busy = false;
};

class LockScreen : public PinEntryPage {
  Q_OBJECT

 public:
  explicit LockScreen(AuthPageServices services, QWidget* parent = nullptr);
  ~LockScreen() override;

  bool lockedOut() const { return m_lockedOut; }
  // What is left of the lockout, in milliseconds.
  qint64 remainingMs() const { return m_remainingMs; }
  QPushButton* forgotButton() const { return m_forgot; }
  const QTimer& countdown() const { return m_countdown; }

  void _onDigitTap(const QString& digit);
  void _onBackspaceTap();
  // One second of the countdown (the timer's tick).
  void _onCountdownTick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<> _verifyPin();
  QCoro::Task<> _checkLockoutStatus();
  void _startLockoutTimer();
  void refreshLockout();
  void logout();
  // The judgement is over: the keypad answers again, and the digits typed
  // meanwhile are typed now (or dropped).
  void endJudging(bool keepPending);

  const AppLockStorage& m_storage;
  const Clock& m_clock;
  bool m_lockedOut = false;
  qint64 m_remainingMs = 0;
  QTimer m_countdown;
  bool m_busy = false;
  // While a PIN is being judged, the digits typed meanwhile wait here: they
  // begin the next entry once the dots have been cleared.
  bool m_judging = false;
  QString m_pending;
  bool m_shown = false;
  QPushButton* m_forgot;
  QGraphicsOpacityEffect* m_dim;
};

}  // namespace korvane
