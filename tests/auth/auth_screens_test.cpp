// The login, set-up and lock pages and the PIN keypad, offscreen: real
// widgets over the real sign-in and lock providers against the server
// stand-in, driven with key events and taps, and rendered wide and narrow.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "auth/auth_test_support.h"
#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/services/toast_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "features/auth/data/app_lock_notifier_impl.h"
#include "features/auth/data/app_lock_storage.h"
#include "features/auth/domain/auth_exception.h"
#include "features/auth/presentation/auth_screens.h"
#include "features/auth/presentation/pin_keypad.h"
#include "support/ui/test_images.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// A themed right-to-left window that shows one page.
struct PageWindow {
  // The window owns the page: addWidget() in the constructor makes the content a child of this
  // window, so a page passed in with `new` is deleted with it and must not be deleted by the test.
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QWidget* page = nullptr;

  explicit PageWindow(QWidget* content, QSize size = {1280, 720}) : page(content) {
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    // Has to be set before show(): the window then counts as visible and gets its layout, so
    // isVisible(), focus and sizes can be checked, but nothing appears on the screen.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window->resize(size);
    window->show();
    settle();
  }
  // The window is reset by hand because members are destroyed after the destructor body. This way
  // settle() runs with the page already gone and handles what its deletion left in the event
  // queue.
  ~PageWindow() {
    window.reset();
    settle();
  }
};

// The toast texts shown since `from` toasts were on screen.
QStringList toastsSince(qsizetype from) {
  // `from` is an index into the current list of bubbles, so the result is right as long as the
  // toasts counted in it are still there. If the list has become shorter than `from`, the result
  // is empty.
  QStringList out;
  const auto bubbles = ToastService::bubbles();
  for (qsizetype i = from; i < bubbles.size(); ++i) out << bubbles[i]->message();
  return out;
}

// Sends a press and a release per character. toLatin1() turns a character outside Latin-1 into 0,
// so Arabic-Indic digits cannot be typed with this helper.
void typeKeys(QWidget* target, const QString& text) {
  for (const QChar c : text) QTest::keyClick(target, c.toLatin1());
}

class AuthScreensTest : public AuthScopeTest {
 protected:
  // Looks the storage up in the current scope on each call, because a test may drop the scope and
  // make a new one. Do not keep the reference across dropScope().
  AppLockStorage& storage() { return scope->read(appLockStorageProvider); }
  // Waits until no verification or storage call is under way.
  void waitQuietly() {
    // A fixed 20 ms of event loop, not a condition. Where a certain outcome must come first, as in
    // typeWrong(), wait for it with until() and call this afterwards.
    QTest::qWait(20);
    settle();
  }
  template <typename F>
  bool until(F condition) {
    // Returns as soon as the condition holds, and false after 10 seconds, so callers wrap it in
    // ASSERT_TRUE. The condition is evaluated repeatedly and must bear that.
    return QTest::qWaitFor(condition, 10000);
  }
};

// ---- Keypad ------------------------------------------------------------------------

TEST(PinKeypadTest, KeysAndTapsReportDigitsAndBackspace) {
  PinKeypad* keypad = new PinKeypad;
  PageWindow w(keypad, {400, 500});
  QSignalSpy digits(keypad, &PinKeypad::digitPressed);
  QSignalSpy backspaces(keypad, &PinKeypad::backspacePressed);
  // The keypad has the focus without a click, so a page can be typed on as soon as it is shown.
  EXPECT_EQ(w.window->focusWidget(), keypad);

  // Key code and text are given separately because the same key can produce different characters:
  // Key_3 with the text U+0663 must still be reported as the ASCII digit "3".
  struct Case {
    Qt::Key key;
    QString text;
    QString digit;  // empty: not a digit
  };
  const Case cases[] = {
      {Qt::Key_5, QStringLiteral("5"), QStringLiteral("5")},
      {Qt::Key_3, QString(QChar(0x0663)), QStringLiteral("3")},  // Arabic-Indic three
      {Qt::Key_7, QString(QChar(0x06F7)), QStringLiteral("7")},  // Extended Arabic-Indic seven
      {Qt::Key_A, QStringLiteral("a"), QString()},
      {Qt::Key_Enter, QStringLiteral("\r"), QString()},
      {Qt::Key_Space, QStringLiteral(" "), QString()},
  };
  for (const Case& c : cases) {
    digits.clear();
    // The event is built by hand because QTest::keyClick() takes a Latin-1 character and could not
    // carry U+0663 or U+06F7.
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
    QCoreApplication::sendEvent(keypad, &press);
    if (c.digit.isEmpty()) {
      EXPECT_TRUE(digits.isEmpty()) << c.text.toStdString();
    } else {
      // An ASSERT, because the next line indexes the first signal and would read past the end of
      // an empty spy.
      ASSERT_EQ(digits.size(), 1) << c.text.toStdString();
      EXPECT_EQ(digits[0][0].toString(), c.digit);
    }
  }
  QTest::keyClick(keypad, Qt::Key_Backspace);
  EXPECT_EQ(backspaces.size(), 1);

  digits.clear();
  auto* one = keypad->findChild<PinKey*>(QStringLiteral("pinKey1"));
  auto* three = keypad->findChild<PinKey*>(QStringLiteral("pinKey3"));
  ASSERT_TRUE(one && three);
  QTest::mouseClick(one, Qt::LeftButton);
  ASSERT_EQ(digits.size(), 1);
  EXPECT_EQ(digits[0][0].toString(), QStringLiteral("1"));
  // Right to left: "1" is read first, so it stands on the right.
  EXPECT_GT(one->mapTo(keypad, QPoint()).x(), three->mapTo(keypad, QPoint()).x());
  EXPECT_EQ(one->size(), QSize(72, 72));
  QTest::mouseClick(keypad->findChild<PinKey*>(QStringLiteral("pinKeyBackspace")), Qt::LeftButton);
  // The spy is not cleared in between, so two means one from the Backspace key and one from the
  // tap.
  EXPECT_EQ(backspaces.size(), 2);
  // Without the biometric key there is none to press.
  EXPECT_EQ(keypad->findChild<PinKey*>(QStringLiteral("pinKeyBiometric")), nullptr);
}

// ---- Set-up --------------------------------------------------------------------------

TEST_F(AuthScreensTest, SetupRefusesWeakAndMismatchedPinsAndStoresAConfirmedOne) {
  ASSERT_TRUE(waitForLock(AppLockState::needsSetup));
  auto* screen = new SetupLockScreen(authPageServices(*scope));
  PageWindow w(screen);
  QWidget* keys = screen->keypad();
  // Toasts are compared from this count on, so those left by an earlier test do not matter.
  const qsizetype toasts = ToastService::bubbles().size();

  // The sixth digit submits the entry; there is no confirm key. A weak PIN is refused at this
  // first step, before it has to be repeated, and the dots are emptied.
  typeKeys(keys, QStringLiteral("123456"));
  EXPECT_EQ(toastsSince(toasts), QStringList{lock_texts::kWeakPin});
  EXPECT_FALSE(screen->confirming());
  EXPECT_EQ(screen->dots()->filled(), 0);

  typeKeys(keys, QStringLiteral("48a29"));  // letters are ignored
  EXPECT_EQ(screen->typed(), QStringLiteral("4829"));
  // "4829" loses its 9 and becomes "482"; with "916" it is "482916", six digits again, which moves
  // the page to the confirming step.
  QTest::keyClick(keys, Qt::Key_Backspace);
  typeKeys(keys, QStringLiteral("916"));
  EXPECT_TRUE(screen->confirming());
  EXPECT_EQ(screen->titleLabel()->text(), lock_texts::kConfirmTitle);
  EXPECT_EQ(screen->lineLabel()->text(), lock_texts::kConfirmLine);
  shot(w.window.get(), QStringLiteral("auth_setup_confirming_wide"));

  // Differs from 482916 in the last digit alone. A mismatch drops the first entry too and returns
  // to the first step, which is why the PIN is typed twice again below.
  typeKeys(keys, QStringLiteral("482917"));
  EXPECT_EQ(toastsSince(toasts).last(), lock_texts::kMismatch);
  EXPECT_FALSE(screen->confirming());
  EXPECT_EQ(screen->titleLabel()->text(), lock_texts::kSetupTitle);

  typeKeys(keys, QStringLiteral("482916"));
  typeKeys(keys, QStringLiteral("482916"));
  ASSERT_TRUE(waitForLock(AppLockState::unlocked));
  // The "weak" and "mismatched" of before leave with the set-up page.
  EXPECT_EQ(toastsSince(toasts), QStringList{lock_texts::kPinSet});
  // Asks the storage itself, so the test covers what was stored and not just the state of the
  // page.
  EXPECT_TRUE(run(storage().verifyPin(QStringLiteral("482916"))));
}

// ---- Lock ----------------------------------------------------------------------------

class LockScreenTest : public AuthScreensTest {
 protected:
  // The PIN is written straight to the storage, behind the back of the lock provider. Invalidating
  // the provider makes it start over and find the PIN; otherwise it could keep the state it
  // reached before there was one.
  void SetUp() override {
    login(kRana, kRanaPassword);
    run(storage().setPin(QStringLiteral("482916")));
    scope->invalidate(appLockProvider);
    ASSERT_TRUE(waitForLock(AppLockState::locked));
  }
  // Types a wrong PIN and waits until it has been judged.
  void typeWrong(LockScreen* screen) {
    typeKeys(screen->keypad(), QStringLiteral("111112"));
    // The page empties the entry once it has been judged, so an empty typed() marks the end. The
    // second condition ends the wait if the scope no longer holds authProvider. A failing ASSERT
    // leaves this helper, not the test that called it.
    ASSERT_TRUE(until([&] { return screen->typed().isEmpty() || !scope->exists(authProvider); }));
    waitQuietly();
  }
};

TEST_F(LockScreenTest, TheLadderOfWaitsAndTheTenthWrongPinSigningOut) {
  auto* screen = new LockScreen(authPageServices(*scope));
  // Held by pointer so that the test can destroy the page and show a new one several times.
  auto w = std::make_unique<PageWindow>(screen);
  const qsizetype toasts = ToastService::bubbles().size();
  for (int n = 1; n <= 4; ++n) {
    typeWrong(screen);
    EXPECT_FALSE(screen->lockedOut()) << n;
  }
  EXPECT_EQ(toastsSince(toasts), QStringList(4, lock_texts::kWrongPin));
  EXPECT_EQ(run(storage().failedAttempts()), 4);

  // The fifth: a lockout of 30 seconds that counts down each second.
  typeWrong(screen);
  ASSERT_TRUE(until([&] { return screen->lockedOut(); }));
  // The fifth wrong PIN is still told as wrong with a toast of its own, besides starting the
  // lockout.
  EXPECT_EQ(toastsSince(toasts).size(), 5);
  EXPECT_EQ(screen->lineLabel()->text(), lock_texts::kLockedOut + QStringLiteral(" (0:30)"));
  EXPECT_FALSE(screen->keypad()->isEnabled());
  EXPECT_TRUE(screen->countdown().isActive());
  shot(w->window.get(), QStringLiteral("auth_lock_lockout_wide"));
  typeKeys(screen->keypad(), QStringLiteral("4829"));
  // The disabled keypad already holds back the keys, so the handlers are called directly to show
  // that the page itself takes no input during a lockout either.
  screen->_onDigitTap(QStringLiteral("4"));
  screen->_onBackspaceTap();
  EXPECT_EQ(screen->typed(), QString());
  // One real second of the timer, then the rest tick by tick.
  QTest::qWait(1100);
  EXPECT_EQ(screen->lineLabel()->text(), lock_texts::kLockedOut + QStringLiteral(" (0:29)"));
  // Called in a tight loop without the event loop, so the real timer adds no tick of its own. From
  // 0:29, 29 ticks lead to 0:00, which is still locked; it takes one more tick to open the entry.
  for (int i = 0; i < 29; ++i) screen->_onCountdownTick();
  EXPECT_EQ(screen->lineLabel()->text(), lock_texts::kLockedOut + QStringLiteral(" (0:00)"));
  screen->_onCountdownTick();
  EXPECT_FALSE(screen->lockedOut());
  EXPECT_EQ(screen->lineLabel()->text(), lock_texts::kLockLine);
  EXPECT_TRUE(screen->keypad()->isEnabled());

  // Six to nine, each after the previous lockout ended; a page shown again
  // during a lockout continues from the stored end.
  const std::pair<int, QString> ladder[] = {{6, "(1:00)"}, {7, "(2:00)"}, {8, "(5:00)"}, {9, "(10:00)"}};
  for (const auto& [n, shown] : ladder) {
    SCOPED_TRACE(n);
    // The ticks above ended the lockout on the page without moving `clock`. An hour takes it past
    // the stored end of whichever wait came before, the longest here being five minutes.
    clock.advanceMSecs(3600 * 1000);
    // Deletes the old page with its window, so `screen` dangles until the next line. The new page
    // knows nothing but what was stored.
    w.reset();
    screen = new LockScreen(authPageServices(*scope));
    w = std::make_unique<PageWindow>(screen);
    waitQuietly();
    // Nine failures or fewer do not lock the entry by themselves: once the stored end has passed,
    // a new page accepts digits although the count is still there.
    EXPECT_FALSE(screen->lockedOut());
    typeWrong(screen);
    ASSERT_TRUE(until([&] { return screen->lockedOut(); }));
    EXPECT_EQ(screen->lineLabel()->text(), lock_texts::kLockedOut + QStringLiteral(" ") + shown);
    EXPECT_EQ(run(storage().failedAttempts()), n);
  }
  // The ninth failure locks for 10:00, that is 600 seconds; 61 seconds later 539 are left, shown
  // as 8:59.
  clock.advanceMSecs(61 * 1000);
  w.reset();
  screen = new LockScreen(authPageServices(*scope));
  w = std::make_unique<PageWindow>(screen);
  ASSERT_TRUE(until([&] { return screen->lockedOut(); }));
  EXPECT_EQ(screen->lineLabel()->text(), lock_texts::kLockedOut + QStringLiteral(" (8:59)"));
  shot(w->window.get(), QStringLiteral("auth_lock_restarted_during_lockout"));

  // The tenth signs out without a toast and the PIN is gone.
  clock.advanceMSecs(600 * 1000);
  // In all 661 seconds have passed since the ninth failure, more than its 600, so the page is open
  // for a tenth entry.
  w.reset();
  screen = new LockScreen(authPageServices(*scope));
  w = std::make_unique<PageWindow>(screen);
  waitQuietly();
  const qsizetype before = ToastService::bubbles().size();
  // Typed directly and not with typeWrong(), since the outcome to wait for is the sign-out and not
  // an emptied entry.
  typeKeys(screen->keypad(), QStringLiteral("111112"));
  ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  EXPECT_TRUE(toastsSince(before).isEmpty());
  // The count has to go together with the PIN, or the next PIN would start with failures that
  // belong to this one.
  EXPECT_FALSE(secure.entries.contains(lock_keys::kPinHash));
  EXPECT_FALSE(secure.entries.contains(lock_keys::kFailedAttempts));
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));
}

TEST_F(LockScreenTest, TheRightPinUnlocksAndResetsTheCount) {
  auto* screen = new LockScreen(authPageServices(*scope));
  PageWindow w(screen, {420, 760});
  EXPECT_EQ(screen->titleLabel()->text(), lock_texts::kLockTitle);
  EXPECT_EQ(screen->forgotButton()->text(), lock_texts::kForgot);
  // Four is the most that can be wrong without a lockout; a fifth would disable the keypad and the
  // right PIN could not be typed.
  for (int n = 0; n < 4; ++n) typeWrong(screen);
  typeKeys(screen->keypad(), QStringLiteral("4829"));
  EXPECT_EQ(screen->dots()->filled(), 4);
  shot(w.window.get(), QStringLiteral("auth_lock_narrow_typing"));
  typeKeys(screen->keypad(), QStringLiteral("16"));
  ASSERT_TRUE(waitForLock(AppLockState::unlocked));
  EXPECT_EQ(run(storage().failedAttempts()), 0);
  // The count reads as 0 because its entry has been removed, not because a zero is stored.
  EXPECT_FALSE(secure.entries.contains(lock_keys::kFailedAttempts));
}

TEST_F(LockScreenTest, ForgotPinSignsOutAtOnce) {
  auto* screen = new LockScreen(authPageServices(*scope));
  PageWindow w(screen);
  // One click is enough: there is no question to confirm. The PIN is deleted on this device and
  // the server is told of the logout once.
  QTest::mouseClick(screen->forgotButton(), Qt::LeftButton);
  ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  EXPECT_FALSE(secure.entries.contains(lock_keys::kPinHash));
  EXPECT_EQ(server.requestsTo("POST", "/auth/logout").size(), 1u);
}

TEST_F(AuthScreensTest, WithoutASecureStoreAPinIsSetForThisRunWithAWarning) {
  dropScope();
  // Set between dropping the old scope and making the new one, so the new providers meet an
  // unreachable store from their first access on.
  secure.unreachable = true;
  makeScope();
  // The session lives in memory for the run when the store cannot be reached,
  // and so does the lock: no error, the set-up page asks for a PIN.
  login(kRana, kRanaPassword);
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  ASSERT_TRUE(waitForLock(AppLockState::needsSetup));
  EXPECT_TRUE(lock().storageError().isEmpty());
  const qsizetype toasts = ToastService::bubbles().size();
  {
    // The inner block destroys the set-up page before the app is locked again below.
    auto* screen = new SetupLockScreen(authPageServices(*scope));
    PageWindow w(screen);
    typeKeys(screen->keypad(), QStringLiteral("482916"));
    typeKeys(screen->keypad(), QStringLiteral("482916"));
    ASSERT_TRUE(waitForLock(AppLockState::unlocked));
    settle();
    // The order counts: first that the PIN is set, then the warning that it is kept for this run.
    EXPECT_EQ(toastsSince(toasts), (QStringList{lock_texts::kPinSet, lock_texts::kPinForThisRun}));
    QTest::qWait(ToastService::kEnterMs + 50);
    shot(w.window.get(), QStringLiteral("auth_pin_for_this_run"));
  }
  EXPECT_EQ(storage().usesMemory(), true);
  // Kept for the run: the lock page takes it.
  lock().lock();
  {
    auto* screen = new LockScreen(authPageServices(*scope));
    PageWindow w(screen);
    typeKeys(screen->keypad(), QStringLiteral("482916"));
    ASSERT_TRUE(waitForLock(AppLockState::unlocked));
  }
  // Nothing of the PIN went to the store or to a file.
  EXPECT_TRUE(secure.entries.isEmpty());
  // Lists the files directly in the folder, without subfolders. Each is searched as raw bytes, so
  // the name would be found in a binary file as well.
  const QStringList files = QDir(folder.path()).entryList(QDir::Files);
  for (const QString& name : files) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("lock_pin")) << name.toStdString();
  }

  // Logout leads to the set-up page again, and a PIN can be set again.
  run(auth().logout());
  ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));
  login(kRana, kRanaPassword);
  ASSERT_TRUE(waitForLock(AppLockState::needsSetup));
  auto* again = new SetupLockScreen(authPageServices(*scope));
  PageWindow w(again);
  typeKeys(again->keypad(), QStringLiteral("730158"));
  typeKeys(again->keypad(), QStringLiteral("730158"));
  ASSERT_TRUE(waitForLock(AppLockState::unlocked));

  // The next start knows no PIN: the set-up page again.
  dropScope();
  makeScope();
  login(kRana, kRanaPassword);
  EXPECT_TRUE(waitForLock(AppLockState::needsSetup));
}

TEST_F(LockScreenTest, DigitsTypedWhileAWrongPinIsJudgedBeginTheNextEntry) {
  struct Case {
    const char* name;
    QString burst;       // typed without a pause
    QString typedAfter;  // what the dots hold once all has been judged
    int failures;        // wrong entries counted
    bool unlocked;
  };
  // Six digits make an entry, and what follows belongs to the next one. In the third case 111112
  // is judged, "48" loses its 8 to the backspace, and "29" makes it "429". Three wrong PINs stay
  // below the five that would lock the entry.
  const Case cases[] = {
      {"a wrong PIN then the right one", QStringLiteral("111112482916"), QString(), 1, true},
      {"a wrong PIN then four digits", QStringLiteral("1111124829"), QStringLiteral("4829"), 1, false},
      {"a backspace among them", QStringLiteral("11111248") + QChar('\b') + QStringLiteral("29"), QStringLiteral("429"),
       1, false},
      {"three wrong PINs", QStringLiteral("111112").repeated(3), QString(), 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one scope, so the failures of the previous case are cleared and the app is
    // locked again, which matters after the case that unlocked it.
    run(storage().resetFailures());
    lock().lock();
    auto* screen = new LockScreen(authPageServices(*scope));
    PageWindow w(screen);
    waitQuietly();
    for (const QChar k : c.burst) {
      if (k == QChar('\b')) {
        QTest::keyClick(screen->keypad(), Qt::Key_Backspace);
      } else {
        QTest::keyClick(screen->keypad(), k.toLatin1());
      }
    }
    if (c.unlocked) {
      ASSERT_TRUE(waitForLock(AppLockState::unlocked));
    } else {
      // Both parts are needed: with three wrong PINs the entry may be empty between two
      // judgements, and the count alone does not tell whether the remaining digits have been taken
      // over.
      ASSERT_TRUE(until([&] {
        return run(storage().failedAttempts()) == c.failures && screen->typed() == c.typedAfter;
      })) << screen->typed().toStdString();
      waitQuietly();
      EXPECT_EQ(screen->typed(), c.typedAfter);
      EXPECT_EQ(screen->dots()->filled(), c.typedAfter.size());
    }
    // Unlocking resets the count, so the first case ends at 0 although one wrong PIN was counted
    // on the way.
    EXPECT_EQ(run(storage().failedAttempts()), c.unlocked ? 0 : c.failures);
  }
}

TEST_F(LockScreenTest, FiveQuickWrongPinsCountAsFiveAndLockEntry) {
  auto* screen = new LockScreen(authPageServices(*scope));
  PageWindow w(screen);
  const qsizetype toasts = ToastService::bubbles().size();
  // 32 keys without a pause: five full entries and two digits more. Each entry must be judged and
  // counted on its own, even though the later ones are typed before the first result is known.
  typeKeys(screen->keypad(), QStringLiteral("111112").repeated(5) + QStringLiteral("48"));
  ASSERT_TRUE(until([&] { return screen->lockedOut(); }));
  waitQuietly();
  EXPECT_EQ(run(storage().failedAttempts()), 5);
  EXPECT_EQ(toastsSince(toasts), QStringList(5, lock_texts::kWrongPin));
  // Digits typed after the fifth fall into the lockout, which takes none.
  EXPECT_EQ(screen->typed(), QString());
}

// ---- Login ----------------------------------------------------------------------------

class LoginScreenTest : public AuthScreensTest {
 protected:
  void SetUp() override { ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated)); }
  // Finds a field by its object name and gives null for an unknown one. The callers use the result
  // at once, so the names in the page and here must agree.
  AppTextField* field(LoginScreen* s, const char* name) { return s->findChild<AppTextField*>(name); }
  QLabel* errorBox(LoginScreen* s) { return s->findChild<QLabel*>(QStringLiteral("loginErrorBox")); }
  // keyClicks() adds to the text already in the field, so a test that types a second password
  // clears the field first.
  void fill(LoginScreen* s, const QString& username, const QString& password) {
    QTest::keyClicks(field(s, "usernameField")->lineEdit(), username);
    QTest::keyClicks(field(s, "passwordField")->lineEdit(), password);
  }
};

TEST_F(LoginScreenTest, ValidationRunsOnSubmitAndSendsNothing) {
  auto* screen = new LoginScreen(authPageServices(*scope));
  PageWindow w(screen);
  auto* button = screen->findChild<AppButton*>(QStringLiteral("loginButton"));
  ASSERT_NE(button, nullptr);
  // An untouched form shows no errors; they appear with the first submit, and then on both fields
  // at once.
  EXPECT_FALSE(field(screen, "usernameField")->errorText().has_value());
  EXPECT_FALSE(errorBox(screen)->isVisible());

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(field(screen, "usernameField")->errorText(), LoginScreen::kRequired);
  EXPECT_EQ(field(screen, "passwordField")->errorText(), LoginScreen::kRequired);
  shot(w.window.get(), QStringLiteral("auth_login_required_wide"));

  // A user name of spaces is empty; a password of spaces is a password.
  fill(screen, QStringLiteral("   "), QStringLiteral("   "));
  // Return in the password field submits the form just as the button does.
  QTest::keyClick(field(screen, "passwordField")->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(field(screen, "usernameField")->errorText(), LoginScreen::kRequired);
  EXPECT_FALSE(field(screen, "passwordField")->errorText().has_value());
  // Checked after both attempts, so it covers the click as well as the Return key.
  EXPECT_TRUE(server.requestsTo("POST", "/auth/login").empty());
}

TEST_F(LoginScreenTest, WrongPasswordShowsTheErrorUntilTheNextAttemptAndTheRightOneSignsIn) {
  auto* screen = new LoginScreen(authPageServices(*scope));
  PageWindow w(screen, {420, 760});
  auto* password = field(screen, "passwordField")->lineEdit();
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  auto* eye = screen->findChild<QAction*>(QStringLiteral("passwordVisibilityAction"));
  ASSERT_NE(eye, nullptr);
  eye->trigger();
  EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
  eye->trigger();
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);

  // The spaces around the name stay in the field for both attempts. The check of the stored user
  // name at the end shows that they were removed before the sign-in.
  fill(screen, QStringLiteral(" rana "), QStringLiteral("wrong"));
  QTest::keyClick(password, Qt::Key_Return);
  // While the login runs everything waits.
  EXPECT_TRUE(auth().state().isLoading());
  EXPECT_FALSE(field(screen, "usernameField")->isEnabled());
  auto* button = screen->findChild<AppButton*>(QStringLiteral("loginButton"));
  EXPECT_TRUE(button->isLoading());
  QTest::mouseClick(button, Qt::LeftButton);  // a second press does nothing
  ASSERT_TRUE(until([&] { return auth().state().hasError(); }));
  // The provider has its error by now; this lets the page catch up before its widgets are checked.
  settle();
  EXPECT_EQ(server.requestsTo("POST", "/auth/login").size(), 1u);
  EXPECT_TRUE(errorBox(screen)->isVisible());
  EXPECT_EQ(errorBox(screen)->text(), QStringLiteral("اسم المستخدم أو كلمة المرور غير صحيحة"));
  EXPECT_TRUE(field(screen, "usernameField")->isEnabled());
  shot(w.window.get(), QStringLiteral("auth_login_error_narrow"));

  password->clear();
  QTest::keyClicks(password, kRanaPassword);
  QTest::keyClick(password, Qt::Key_Return);
  // The old error disappears as soon as the new attempt starts, not when its answer arrives.
  EXPECT_FALSE(errorBox(screen)->isVisible());
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  EXPECT_EQ(secure.entries.value(QStringLiteral("korvane.username")), kRana);
}

TEST_F(LoginScreenTest, TheErrorBoxTexts) {
  using V = AsyncValue<AuthStatus>;
  // Neither a running login nor a plain signed-out state has a message, so the box stays hidden
  // for both.
  EXPECT_FALSE(LoginScreen::_errorMessage(V::loading()).has_value());
  EXPECT_FALSE(LoginScreen::_errorMessage(V::data(AuthStatus::unauthenticated)).has_value());
  // An AuthException brings its own text, which is shown unchanged; the two failures below get one
  // general text and their details are not shown.
  EXPECT_EQ(LoginScreen::_errorMessage(
                V::error(std::make_exception_ptr(AuthException(auth_messages::kUnsyncedChangesOfAnotherUser)))),
            auth_messages::kUnsyncedChangesOfAnotherUser);
  // A failure of this device (a store, the database) is no wrong password.
  EXPECT_EQ(LoginScreen::_errorMessage(V::error(std::make_exception_ptr(
                host::ChannelError(host::channels::kSecureStorageError, QStringLiteral("keyring prompt dismissed"))))),
            LoginScreen::kLoginFailed);
  EXPECT_EQ(LoginScreen::_errorMessage(V::error(std::make_exception_ptr(std::runtime_error("disk full")))),
            LoginScreen::kLoginFailed);
  // An answer without a token is told as a refused sign-in.
  server.script(
      "POST", "/auth/login",
      {standin::StandinResponse{200, "application/json", R"({"user": {}})"}, std::chrono::milliseconds(0), 1});
  // The status is 200, so it is the content of the answer and not an HTTP error that makes this
  // login fail.
  login(kRana, kRanaPassword);
  EXPECT_EQ(LoginScreen::_errorMessage(auth().state()), LoginScreen::kFallbackError);
}

TEST_F(LoginScreenTest, WideRendering) {
  auto* screen = new LoginScreen(authPageServices(*scope));
  PageWindow w(screen);
  fill(screen, QStringLiteral("rana"), QStringLiteral("secret"));
  const QImage image = shot(w.window.get(), QStringLiteral("auth_login_wide"));
  auto* card = screen->findChild<QFrame*>(QStringLiteral("loginCard"));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->width(), LoginScreen::kCardMaxWidth);
  const QPoint centre = card->mapTo(w.window.get(), card->rect().center());
  // 640 is half of the default window width of 1280; two pixels are allowed for rounding.
  EXPECT_NEAR(centre.x(), 640, 2);
  // The dark page around the white card.
  EXPECT_EQ(image.pixelColor(10, 10), AppColors::color(AppColors::ink));
  // Taken 8 pixels below the top edge of the card, at its horizontal middle, where the card's own
  // background shows.
  EXPECT_EQ(image.pixelColor(centre.x(), card->mapTo(w.window.get(), QPoint(0, 8)).y()), QColor(Qt::white));
}

TEST_F(AuthScreensTest, ASessionTheServerEndedIsToldUntilTheNextAttempt) {
  login(kRana, kRanaPassword);
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  server.script(
      "GET", "/meta/enums",
      {standin::StandinResponse::error(401, "FORCE_LOGOUT", "انتهت الجلسة"), std::chrono::milliseconds(0), 1});
  // An ordinary request runs into the 401. The caller gets the exception, and the session ends as
  // a further effect that the next line waits for.
  EXPECT_THROW(run(scope->read(apiClientProvider).get(QStringLiteral("/meta/enums"))), ApiException);
  ASSERT_TRUE(waitForAuth(AuthStatus::unauthenticated));

  // The page is created after the session has ended, so it must learn the reason from the kept
  // sign-in state and not from an event it could have missed.
  auto* screen = new LoginScreen(authPageServices(*scope));
  PageWindow w(screen, {420, 760});
  auto* box = screen->findChild<QLabel*>(QStringLiteral("loginErrorBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->text(), LoginScreen::kSessionEnded);
  // Taller than one line of its font: in the narrow window the text has to wrap instead of being
  // cut off.
  EXPECT_GT(box->height(), box->fontMetrics().height());
  shot(w.window.get(), QStringLiteral("auth_login_session_ended"));

  // The next attempt replaces it: first nothing while it runs, then its own outcome.
  auto* user = screen->findChild<AppTextField*>(QStringLiteral("usernameField"))->lineEdit();
  auto* password = screen->findChild<AppTextField*>(QStringLiteral("passwordField"))->lineEdit();
  QTest::keyClicks(user, kRana);
  QTest::keyClicks(password, QStringLiteral("wrong"));
  QTest::keyClick(password, Qt::Key_Return);
  // Hidden as soon as the attempt starts, before any answer, so the old reason is not read as the
  // result of this login.
  EXPECT_FALSE(box->isVisible());
  ASSERT_TRUE(until([&] { return auth().state().hasError(); }));
  settle();
  EXPECT_EQ(box->text(), QStringLiteral("اسم المستخدم أو كلمة المرور غير صحيحة"));
  password->clear();
  QTest::keyClicks(password, kRanaPassword);
  QTest::keyClick(password, Qt::Key_Return);
  ASSERT_TRUE(waitForAuth(AuthStatus::authenticated));
  // A successful login clears the mark, so a login page shown later does not tell of the old
  // session again.
  EXPECT_FALSE(auth().sessionEnded());
}

}  // namespace
