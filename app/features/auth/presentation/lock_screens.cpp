/*
 * Runs the two PIN pages over a shared frame of title, line, dots and keypad. Keypad signals add
 * digits to m_pin, and the sixth starts the work: set-up asks for the PIN twice and stores it, the
 * lock page verifies it and counts failures in the storage. Both finish by calling unlock() on the
 * lock notifier. Storage calls are coroutines that can outlive the page, so they hold a QPointer
 * to it and test it after a wait before touching members. m_busy closes entry while such work
 * runs.
 */
#include "features/auth/presentation/lock_screens.h"

#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "core/services/toast_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/uncaught_errors.h"
#include "features/auth/data/app_lock_storage.h"
#include "features/auth/domain/app_lock_config.h"
#include "features/auth/domain/app_lock_notifier.h"
#include "features/auth/domain/auth_notifier.h"
#include "features/auth/presentation/centred_page.h"
#include "features/auth/presentation/pin_keypad.h"

namespace korvane {

namespace {

void setColour(QLabel* label, QRgb colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, AppColors::color(colour));
  label->setPalette(p);
}

QLabel* centredLabel(const QFont& font, QRgb colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // Plain text keeps Qt from reading a message that looks like markup as rich text.
  label->setTextFormat(Qt::PlainText);
  setColour(label, colour);
  return label;
}

// Signs out from the lock page; a failure is told by a toast while the page exists.
QCoro::Task<> signOut(QPointer<QWidget> page, AuthNotifier* auth) {
  try {
    auto logout = auth->logout();
    co_await logout;
  } catch (const std::exception& e) {
    qWarning() << "logout from the lock page failed:" << e.what();
    // The page may have been destroyed during the wait; the QPointer is then null and the failure
    // is just logged.
    if (page) ToastService::error(page, lock_texts::kStoreFailed);
  }
}

}  // namespace

// ---- The shared frame -------------------------------------------------------------

PinEntryPage::PinEntryPage(AuthPageServices services, const QString& name, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
  setObjectName(name);
  // Tells Qt not to clear the background first, so paintEvent must fill the whole rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);

  // Has no parent yet; placeCentred puts it into a layout, which gives it one.
  m_column = new QWidget;
  auto* column = new QVBoxLayout(m_column);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_title = centredLabel(appFont(24, AppFontWeight::bold), AppColors::ink, m_column);
  m_title->setObjectName(QStringLiteral("pinTitle"));
  column->addWidget(m_title);
  column->addSpacing(8);
  m_line = centredLabel(appFont(14.5), AppColors::muted, m_column);
  m_line->setObjectName(QStringLiteral("pinLine"));
  column->addWidget(m_line);
  column->addSpacing(32);
  m_dots = new PinDots(m_column);
  column->addWidget(m_dots, 0, Qt::AlignHCenter);
  column->addSpacing(40);
  m_keypad = new PinKeypad(false, m_column);
  column->addWidget(m_keypad, 0, Qt::AlignHCenter);

  // Texts may take up to this width; the keypad and dots stay centred in it.
  placeCentred(this, m_column, 460, 32);
}

void PinEntryPage::addFooter(QWidget* widget) {
  // The cast relies on the constructor having given m_column a QVBoxLayout.
  auto* column = static_cast<QVBoxLayout*>(m_column->layout());
  column->addSpacing(24);
  column->addWidget(widget, 0, Qt::AlignHCenter);
}

void PinEntryPage::setTexts(const QString& title, const QString& line) {
  m_title->setText(title);
  m_line->setText(line);
}

// Changes the PIN and the dots together, so the number of filled dots matches the digits held.
void PinEntryPage::setTyped(QString pin) {
  m_pin = std::move(pin);
  m_dots->setFilled(int(m_pin.size()));
}

void PinEntryPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::color(AppColors::page));
}

// ---- Set-up ----------------------------------------------------------------------

SetupLockScreen::SetupLockScreen(AuthPageServices services, QWidget* parent)
    : PinEntryPage(std::move(services), QStringLiteral("SetupLockScreen"), parent) {
  setTexts(lock_texts::kSetupTitle, lock_texts::kSetupLine);
  connect(keypad(), &PinKeypad::digitPressed, this, &SetupLockScreen::_onDigitTap);
  connect(keypad(), &PinKeypad::backspacePressed, this, &SetupLockScreen::_onBackspaceTap);
}

// Digits beyond the sixth are dropped, as are those typed while the PIN is being stored.
void SetupLockScreen::_onDigitTap(const QString& digit) {
  if (m_busy || m_pin.size() >= AppLockConfig::kPinLength) return;
  setTyped(m_pin + digit);
  if (m_pin.size() == AppLockConfig::kPinLength) _processCompletePin();
}

void SetupLockScreen::_onBackspaceTap() {
  if (m_busy || m_pin.isEmpty()) return;
  setTyped(m_pin.left(m_pin.size() - 1));
}

// Runs once for each full entry. The first pass remembers the PIN and asks again, the second
// compares. Weakness is tested on the first pass alone, because the second entry has to equal it
// anyway.
void SetupLockScreen::_processCompletePin() {
  const QString pin = m_pin;
  if (!m_confirming) {
    setTyped(QString());
    if (AppLockConfig::isWeakPin(pin)) {
      ToastService::error(this, lock_texts::kWeakPin);
      return;
    }
    m_firstPin = pin;
    m_confirming = true;
    setTexts(lock_texts::kConfirmTitle, lock_texts::kConfirmLine);
    return;
  }
  if (pin != m_firstPin) {
    ToastService::error(this, lock_texts::kMismatch);
    restart();
    return;
  }
  // Set before the write starts, so that no key can alter the entry while it runs; a failure
  // clears it through restart().
  m_busy = true;
  runDetached(storePin(pin), "setting the PIN");
}

QCoro::Task<> SetupLockScreen::storePin(QString pin) {
  const QPointer<SetupLockScreen> self(this);
  // A copy in the coroutine's own frame, usable even if the page and its m_services are gone after
  // the wait.
  const AuthPageServices services = m_services;
  try {
    auto store = services.lockStorage().setPin(pin);
    co_await store;
  } catch (const std::exception& e) {
    qWarning() << "the PIN could not be stored:" << e.what();
    if (self) {
      ToastService::error(this, lock_texts::kStoreFailed);
      restart();
    }
    co_return;
  }
  if (!self) co_return;
  m_busy = false;
  // A "weak" or "mismatched" from before no longer holds over the page that opens now.
  ToastService::dismiss(this);
  ToastService::success(this, lock_texts::kPinSet);
  // Without a working secure store the PIN lasts for this run only; the
  // user should know that it will be asked for again.
  if (services.lockStorage().usesMemory().value_or(false)) ToastService::error(this, lock_texts::kPinForThisRun);
  // Comes last: the route guard follows this state and may leave the page, so the toasts are
  // raised first.
  services.lock().unlock();
}

// Goes back to the first entry and forgets the remembered PIN, so after a mismatch both entries
// have to be typed again.
void SetupLockScreen::restart() {
  m_busy = false;
  m_confirming = false;
  m_firstPin.reset();
  setTyped(QString());
  setTexts(lock_texts::kSetupTitle, lock_texts::kSetupLine);
}

// ---- Lock ------------------------------------------------------------------------

LockScreen::LockScreen(AuthPageServices services, QWidget* parent)
    : PinEntryPage(std::move(services), QStringLiteral("LockScreen"), parent),
      m_storage(m_services.lockStorage()),
      m_clock(m_services.clock()) {
  setTexts(lock_texts::kLockTitle, lock_texts::kLockLine);
  m_forgot = new QPushButton(lock_texts::kForgot, this);
  m_forgot->setObjectName(QStringLiteral("forgotPinButton"));
  m_forgot->setProperty(AppTheme::kVariantProperty, "text");
  m_forgot->setFont(appFont(14, AppFontWeight::semibold));
  m_forgot->setCursor(Qt::PointingHandCursor);
  m_forgot->setFocusPolicy(Qt::TabFocus);
  connect(m_forgot, &QPushButton::clicked, this, &LockScreen::logout);
  addFooter(m_forgot);

  // The effect stays disabled while entry is open, so the keypad is then painted directly;
  // refreshLockout enables it for a lockout. The keypad takes ownership of it.
  m_dim = new QGraphicsOpacityEffect(keypad());
  m_dim->setOpacity(1.0);
  m_dim->setEnabled(false);
  keypad()->setGraphicsEffect(m_dim);

  m_countdown.setInterval(1000);
  connect(&m_countdown, &QTimer::timeout, this, &LockScreen::_onCountdownTick);
  connect(keypad(), &PinKeypad::digitPressed, this, &LockScreen::_onDigitTap);
  connect(keypad(), &PinKeypad::backspacePressed, this, &LockScreen::_onBackspaceTap);
}

LockScreen::~LockScreen() { m_countdown.stop(); }

void LockScreen::showEvent(QShowEvent* event) {
  PinEntryPage::showEvent(event);
  // Qt sends a show event each time the page reappears; the stored lockout and the storage error
  // are wanted once.
  if (m_shown) return;
  m_shown = true;
  runDetached(_checkLockoutStatus(), "reading the PIN lockout");
  const QString storageError = m_services.lock().storageError();
  if (!storageError.isEmpty()) {
    // After the page is in its window, where toasts are drawn.
    QTimer::singleShot(0, this, [this, storageError] { ToastService::error(this, storageError); });
  }
}

// The order of the tests matters. A lockout discards digits, a running check queues them, and
// m_busy, which is also set during a check, must come after the queue test or the queue would stay
// empty. Typing 1234567 quickly checks 123456 and keeps the 7 for the next entry.
void LockScreen::_onDigitTap(const QString& digit) {
  if (m_lockedOut) return;
  if (m_judging) {
    m_pending += digit;
    return;
  }
  if (m_busy || m_pin.size() >= AppLockConfig::kPinLength) return;
  setTyped(m_pin + digit);
  if (m_pin.size() == AppLockConfig::kPinLength) runDetached(_verifyPin(), "checking the PIN");
}

void LockScreen::_onBackspaceTap() {
  if (m_lockedOut) return;
  if (m_judging) {
    // Takes back the last queued digit; the PIN being checked is left alone, and an empty queue
    // stays empty.
    m_pending.chop(1);
    return;
  }
  if (m_busy || m_pin.isEmpty()) return;
  setTyped(m_pin.left(m_pin.size() - 1));
}

// Reopens entry after a check. The flags are cleared before the replay, otherwise _onDigitTap
// would queue or drop the digits again, and the queue is emptied first because the replay may
// refill it. With eight digits waiting, six start a new check and the last two are queued once
// more.
void LockScreen::endJudging(bool keepPending) {
  m_judging = false;
  m_busy = false;
  const QString pending = std::exchange(m_pending, QString());
  if (!keepPending || m_lockedOut) return;
  // One at a time: a sixth digit starts the next judgement, and the digits
  // after it wait again.
  for (const QChar c : pending) _onDigitTap(QString(c));
}

void LockScreen::logout() {
  // A caller inside a check has to clear m_busy first, or this returns without signing out;
  // _verifyPin does so through endJudging(false).
  if (m_busy) return;
  m_busy = true;
  runDetached(signOut(QPointer<QWidget>(this), &m_services.auth()), "logout");
}

// Checks the full entry, then takes one of three ways: a right PIN resets the count and unlocks,
// the tenth wrong one signs out, and an earlier wrong one is saved with its wait before entry
// reopens. m_pin stays in place until the verdict, so the dots remain filled meanwhile.
QCoro::Task<> LockScreen::_verifyPin() {
  const QPointer<LockScreen> self(this);
  const AuthPageServices services = m_services;
  // Taken before the first wait, so later storage calls need not go through the page.
  const AppLockStorage* storage = &m_storage;
  m_busy = true;
  m_judging = true;
  std::optional<int> attempts;
  try {
    auto verify = storage->verifyPin(m_pin);
    const bool right = co_await verify;
    if (!self) co_return;
    if (right) {
      auto reset = storage->resetFailures();
      co_await reset;
      if (!self) co_return;
      // A "wrong PIN" from before must not stay over the page that opens now.
      ToastService::dismiss(this);
      services.lock().unlock();
      endJudging(false);
      co_return;
    }
    auto readCount = storage->failedAttempts();
    // The stored count leaves out this entry, hence the 1. A stored 4 becomes 5 and brings a wait
    // of 30 seconds; a stored 9 becomes 10 and signs out.
    attempts = co_await readCount + 1;
    if (!self) co_return;
    if (*attempts >= AppLockConfig::kMaxAttempts) {
      // The logout deletes the count with every other lock entry.
      endJudging(false);
      logout();
      co_return;
    }
    const auto wait = AppLockConfig::lockoutFor(*attempts);
    const std::optional<QDateTime> until =
        wait ? std::optional<QDateTime>(m_clock.now().addSecs(wait->count())) : std::nullopt;
    // Count and end time are saved before _checkLockoutStatus runs below, since that reads the end
    // time back from the storage.
    auto save = storage->saveFailure(*attempts, until);
    co_await save;
  } catch (const std::exception& e) {
    qWarning() << "the PIN could not be checked:" << e.what();
    if (self) {
      // Queued digits are dropped here, as they were typed without knowing that the check had
      // failed.
      endJudging(false);
      setTyped(QString());
      ToastService::error(this, lock_texts::kStoreFailed);
    }
    co_return;
  }
  if (!self) co_return;
  setTyped(QString());
  ToastService::error(this, lock_texts::kWrongPin);
  // Must finish before endJudging(true): it sets m_lockedOut, which makes the queued digits be
  // discarded instead of replayed.
  auto check = _checkLockoutStatus();
  co_await check;
  if (!self) co_return;
  // What was typed meanwhile starts the next entry, unless entry is now refused.
  endJudging(true);
}

// Brings the page in line with the stored lockout, at first show and after a wrong PIN. No end
// time changes nothing, a future one closes the keypad and starts the countdown, and a past one is
// removed from the storage.
QCoro::Task<> LockScreen::_checkLockoutStatus() {
  const QPointer<LockScreen> self(this);
  const AppLockStorage* storage = &m_storage;
  try {
    auto read = storage->lockoutUntil();
    const std::optional<QDateTime> until = co_await read;
    if (!self || !until) co_return;
    const QDateTime now = m_clock.now();
    if (*until > now) {
      m_lockedOut = true;
      // The clock is read once here; from then on the ticks count the rest down.
      m_remainingMs = now.msecsTo(*until);
      refreshLockout();
      _startLockoutTimer();
      co_return;
    }
    // A lockout that is over: its time goes, the count stays.
    auto readCount = storage->failedAttempts();
    const int count = co_await readCount;
    // Keeping the count makes the waits grow: after the fifth failure's 30 seconds have passed,
    // the next wrong PIN is the sixth and costs 60.
    auto save = storage->saveFailure(count, std::nullopt);
    co_await save;
  } catch (const std::exception& e) {
    qWarning() << "the PIN lockout could not be read:" << e.what();
  }
}

void LockScreen::_startLockoutTimer() {
  m_countdown.stop();
  m_countdown.start();
}

void LockScreen::_onCountdownTick() {
  // Tested before subtracting, so the last part of a second is waited out in full. From 29800 ms,
  // 29 ticks leave 800, shown as 0:00, and the 30th opens entry.
  if (m_remainingMs < 1000) {
    m_lockedOut = false;
    m_countdown.stop();
  } else {
    m_remainingMs -= 1000;
  }
  refreshLockout();
}

// Derives the whole look from m_lockedOut and m_remainingMs, so both must be set before the call.
void LockScreen::refreshLockout() {
  if (m_lockedOut) {
    // Whole seconds, rounded down: 125000 ms gives 125, shown as 2:05 with the seconds padded to
    // two digits.
    const qint64 seconds = m_remainingMs / 1000;
    lineLabel()->setText(lock_texts::kLockedOut +
                         QStringLiteral(" (%1:%2)").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
  } else {
    lineLabel()->setText(lock_texts::kLockLine);
  }
  setColour(lineLabel(), m_lockedOut ? AppColors::error : AppColors::muted);
  dots()->setColour(m_lockedOut ? AppColors::error : AppColors::primary);
  m_dim->setOpacity(m_lockedOut ? 0.5 : 1.0);
  m_dim->setEnabled(m_lockedOut);
  // A disabled widget loses the keyboard focus, so it is given back when entry reopens. Comparing
  // with the earlier state keeps other calls from pulling the focus away from the forgot button.
  const bool wasEnabled = keypad()->isEnabled();
  keypad()->setEnabled(!m_lockedOut);
  if (!wasEnabled && !m_lockedOut) keypad()->setFocus(Qt::OtherFocusReason);
}

}  // namespace korvane
