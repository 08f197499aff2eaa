// The whole road through the route guard with the real providers: the login
// page, choosing a PIN, the shell, locking again after a minute in the
// background, the lock page, and logout back to the login page.

#include <QLineEdit>
#include <QVBoxLayout>

#include "auth/auth_test_support.h"
#include "composition/app_routes.h"
#include "composition/korvane_app.h"
#include "composition/router_view.h"
#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/widgets/app_fields.h"
#include "features/auth/presentation/auth_screens.h"
#include "features/auth/presentation/pin_keypad.h"
#include "support/ui/test_images.h"

using namespace korvane;
using namespace korvane::test;

namespace {

class AuthAppFlowTest : public AuthScopeTest {
 protected:
  AuthAppFlowTest() {
    dropScope();  // the application makes its own
    KorvaneApp::prepareToolkit();
    startApp();
  }
  // A new run of the application over the same store, files and server.
  void startApp() {
    window.reset();
    settle();
    window = std::make_unique<QWidget>();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    app = new KorvaneApp(window.get(), QStringLiteral("/login"), &channels,
                         [this](ProviderScope& s) { pointAtTheTestWorld(s); });
    layout->addWidget(app);
    window->resize(1280, 720);
    window->show();
    settle();
  }
  ~AuthAppFlowTest() override {
    window.reset();
    settle();
  }

  QString location() const { return app->router().location(); }
  bool arriveAt(const QString& where) {
    return QTest::qWaitFor([&] { return location() == where; }, 10000);
  }
  QWidget* page() const { return app->routerView()->page(); }
  void typePin(const QString& pin) {
    auto* keypad = page()->findChild<PinKeypad*>();
    ASSERT_NE(keypad, nullptr);
    for (const QChar c : pin) QTest::keyClick(keypad, c.toLatin1());
  }

  QStringList toastTexts() const {
    QStringList out;
    for (const ToastBubble* bubble : ToastService::bubbles()) out << bubble->message();
    return out;
  }
  // Signs in on the login page with the keyboard only: the page opens with
  // the user name focused, so the keys go where the focus is.
  void signInByKeyboard(const QString& username, const QString& password) {
    ASSERT_TRUE(arriveAt(QStringLiteral("/login")));
    AuthNotifier* auth = &app->scope().read(authProvider);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !auth->state().isLoading(); }, 10000));
    auto* login = qobject_cast<LoginScreen*>(page());
    ASSERT_NE(login, nullptr);
    auto* user = login->findChild<AppTextField*>("usernameField")->lineEdit();
    ASSERT_EQ(window->focusWidget(), user);
    QTest::keyClicks(window->focusWidget(), username);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);  // on to the password
    QTest::keyClicks(window->focusWidget(), password);
    QTest::keyClick(window->focusWidget(), Qt::Key_Return);
  }

  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  KorvaneApp* app = nullptr;
};

TEST_F(AuthAppFlowTest, SignInChooseAPinLockAgainAndSignOut) {
  ASSERT_TRUE(arriveAt(QStringLiteral("/login")));
  AuthNotifier* auth = &app->scope().read(authProvider);
  // The fields wait (disabled) until the stored session has been read.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !auth->state().isLoading(); }, 10000));
  auto* login = qobject_cast<LoginScreen*>(page());
  ASSERT_NE(login, nullptr);
  QTest::keyClicks(login->findChild<AppTextField*>("usernameField")->lineEdit(), kRana);
  auto* password = login->findChild<AppTextField*>("passwordField")->lineEdit();
  QTest::keyClicks(password, kRanaPassword);
  QTest::keyClick(password, Qt::Key_Return);

  // No PIN yet: the set-up page, then the application.
  ASSERT_TRUE(arriveAt(QStringLiteral("/setup-lock")));
  typePin(QStringLiteral("482916"));
  typePin(QStringLiteral("482916"));
  ASSERT_TRUE(arriveAt(QStringLiteral("/")));

  // 59 seconds minimised: still open; 60: the lock page.
  AppLifecycle& lifecycle = app->scope().read(appLifecycleProvider);
  lifecycle.report(AppLifecycleState::hidden);
  clock.advanceMSecs(59000);
  lifecycle.report(AppLifecycleState::resumed);
  settle();
  EXPECT_EQ(location(), QStringLiteral("/"));
  lifecycle.report(AppLifecycleState::hidden);
  clock.advanceMSecs(60000);
  lifecycle.report(AppLifecycleState::resumed);
  ASSERT_TRUE(arriveAt(QStringLiteral("/lock")));
  typePin(QStringLiteral("482916"));
  ASSERT_TRUE(arriveAt(QStringLiteral("/")));

  // Logout: the login page; the PIN is gone, so the next sign-in sets one.
  run(auth->logout());
  ASSERT_TRUE(arriveAt(QStringLiteral("/login")));
  EXPECT_FALSE(secure.entries.contains(QStringLiteral("korvane.lock_pin_hash")));
  EXPECT_EQ(&app->scope().read(authProvider), auth);  // never rebuilt
  run(auth->login(kRanaPassword, kRana));
  ASSERT_TRUE(arriveAt(QStringLiteral("/setup-lock")));
}

TEST_F(AuthAppFlowTest, AStoredPinAsksForItAtEveryStart) {
  ASSERT_TRUE(arriveAt(QStringLiteral("/login")));
  run(app->scope().read(authProvider).login(kRanaPassword, kRana));
  ASSERT_TRUE(arriveAt(QStringLiteral("/setup-lock")));
  typePin(QStringLiteral("135790"));
  typePin(QStringLiteral("135790"));
  ASSERT_TRUE(arriveAt(QStringLiteral("/")));

  // A new run over the same store: signed in, locked.
  window.reset();
  settle();
  window = std::make_unique<QWidget>();
  window->setAttribute(Qt::WA_DontShowOnScreen);
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  app = new KorvaneApp(window.get(), QStringLiteral("/"), &channels,
                       [this](ProviderScope& s) { pointAtTheTestWorld(s); });
  layout->addWidget(app);
  window->resize(800, 700);
  window->show();
  app->router().go(QStringLiteral("/"));
  ASSERT_TRUE(arriveAt(QStringLiteral("/lock")));
  typePin(QStringLiteral("135790"));
  ASSERT_TRUE(arriveAt(QStringLiteral("/")));
}

// The keyring asks for a new password and the user cancels: the secure store
// fails its writes after a working probe. The sign-in the server accepted
// goes on, in memory for the run, with a warning and no error; so does the
// PIN chosen next.
TEST_F(AuthAppFlowTest, ASecureStoreRefusingWritesAfterItsProbeSignsInForThisRunWithAWarning) {
  struct Case {
    const char* name;
    int nth;       // the first failing write, counted from the sign-in
    bool onwards;  // and every write after it
  };
  const Case cases[] = {{"the first write", 1, false}, {"every write", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startApp();
    ASSERT_TRUE(arriveAt(QStringLiteral("/login")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app->scope().read(authProvider).state().isLoading(); }, 10000));
    const size_t loginsBefore = server.requestsTo("POST", "/auth/login").size();
    secure.failCall(c.nth, QStringLiteral("write"), c.onwards);
    signInByKeyboard(kRana, kRanaPassword);

    ASSERT_TRUE(arriveAt(QStringLiteral("/setup-lock")));
    EXPECT_FALSE(app->scope().read(authProvider).state().hasError());
    EXPECT_EQ(server.requestsTo("POST", "/auth/login").size(), loginsBefore + 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toastTexts().contains(LoginScreen::kSessionForThisRun); }, 10000));
    EXPECT_EQ(toastTexts().count(LoginScreen::kSessionForThisRun), 1);
    QTest::qWait(ToastService::kEnterMs + 50);
    korvane::test::saveTestImage(korvane::test::grabImage(window.get()),
                                 QStringLiteral("auth_session_for_this_run_%1").arg(c.onwards ? "every" : "one"));
    // The token is kept for the run: a signed-in call goes through.
    EXPECT_NO_THROW(run(app->scope().read(apiClientProvider).get(QStringLiteral("/meta/enums"))));

    // A PIN can be chosen, and it opens the lock for the run.
    typePin(QStringLiteral("482916"));
    typePin(QStringLiteral("482916"));
    ASSERT_TRUE(arriveAt(QStringLiteral("/")));
    EXPECT_EQ(toastTexts().contains(lock_texts::kPinForThisRun), c.onwards);
    app->scope().read(appLockProvider).lock();
    ASSERT_TRUE(arriveAt(QStringLiteral("/lock")));
    typePin(QStringLiteral("482916"));
    ASSERT_TRUE(arriveAt(QStringLiteral("/")));

    // Logout signs out.
    run(app->scope().read(authProvider).logout());
    ASSERT_TRUE(arriveAt(QStringLiteral("/login")));
    secure.stopFailing();
  }
  // The next start too.
  startApp();
  app->router().go(QStringLiteral("/"));
  EXPECT_TRUE(arriveAt(QStringLiteral("/login")));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return app->scope().read(authProvider).state() == AsyncValue<AuthStatus>::data(AuthStatus::unauthenticated);
      },
      10000));
}

// After a wrong PIN and the right one, the page that opens shows no "wrong PIN".
TEST_F(AuthAppFlowTest, UnlockingTakesTheLockPagesToastsAway) {
  signInByKeyboard(kRana, kRanaPassword);
  ASSERT_TRUE(arriveAt(QStringLiteral("/setup-lock")));
  typePin(QStringLiteral("482916"));
  typePin(QStringLiteral("482916"));
  ASSERT_TRUE(arriveAt(QStringLiteral("/")));
  app->scope().read(appLockProvider).lock();
  ASSERT_TRUE(arriveAt(QStringLiteral("/lock")));

  typePin(QStringLiteral("111112"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return toastTexts().contains(lock_texts::kWrongPin); }, 10000));
  typePin(QStringLiteral("482916"));
  ASSERT_TRUE(arriveAt(QStringLiteral("/")));
  settle();
  EXPECT_FALSE(toastTexts().contains(lock_texts::kWrongPin));
  const QImage shot = korvane::test::grabImage(window.get());
  korvane::test::saveTestImage(shot, QStringLiteral("auth_unlocked_without_toast"));
  // Nothing red over the bottom centre, where the toast stood.
  const QColor danger = AppColors::color(AppColors::danger);
  int red = 0;
  for (int x = shot.width() / 2 - 150; x < shot.width() / 2 + 150; ++x)
    for (int y = shot.height() - 80; y < shot.height() - 24; ++y)
      if (shot.pixelColor(x, y) == danger) ++red;
  EXPECT_EQ(red, 0);
}

}  // namespace
