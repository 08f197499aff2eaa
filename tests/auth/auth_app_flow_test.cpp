// The whole road through the route guard with the real providers: the login
// page, choosing a PIN, the shell, locking again after a minute in the
// background, the lock page, and logout back to the login page.

#include <QLineEdit>
#include <QVBoxLayout>

#include "auth/auth_test_support.h"
#include "composition/app_routes.h"
#include "composition/korvane_app.h"
#include "composition/router_view.h"
#include "core/widgets/app_fields.h"
#include "features/auth/presentation/auth_screens.h"
#include "features/auth/presentation/pin_keypad.h"

using namespace korvane;
using namespace korvane::test;

namespace {

class AuthAppFlowTest : public AuthScopeTest {
 protected:
  AuthAppFlowTest() {
    dropScope();  // the application makes its own
    KorvaneApp::prepareToolkit();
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

}  // namespace
