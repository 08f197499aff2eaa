// The root component: splash first, nothing loaded before, right to left,
// and the keyboard layer wired to the router.

#include <gtest/gtest.h>
#include <QVBoxLayout>

#include "core/app/korvane_app.h"
#include "core/app/uncaught_errors.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "features/splash/splash_screen.h"
#include "shell_fixture.h"
#include "test_images.h"

using namespace korvane;
using namespace korvane::test_shell;

namespace {

struct AppWindow {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  KorvaneApp* app;
  AppWindow() {
    KorvaneApp::prepareToolkit();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    app = new KorvaneApp(window.get());
    layout->addWidget(app);
    window->resize(1280, 720);
    window->show();
  }
  ~AppWindow() {
    window.reset();
    settle();
  }
};

TEST(KorvaneAppTest, StartsOnTheSplashWithNothingLoaded) {
  AppWindow w;
  settle();
  EXPECT_EQ(w.app->router().location(), QStringLiteral("/splash"));
  EXPECT_NE(qobject_cast<SplashScreen*>(w.app->routerView()->page()), nullptr);
  EXPECT_TRUE(w.app->routerView()->page()->isVisible());
  EXPECT_EQ(w.app->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  EXPECT_FALSE(w.app->scope().exists(authProvider));
  EXPECT_FALSE(w.app->scope().exists(appLockProvider));
  EXPECT_EQ(AppRouter::of(w.app->routerView()->page()), &w.app->router());
}

TEST(KorvaneAppTest, AltKGoesToTheGuideThroughTheGuard) {
  AppWindow w;
  settle();
  auto* keys = w.app->findChild<AppKeyboardShortcuts*>();
  ASSERT_NE(keys, nullptr);
  // Signed out (the in-memory session store is empty): the guide leads to the login page.
  keys->trigger(ShortcutIntent::goShortcuts);
  settle();
  keys->trigger(ShortcutIntent::goShortcuts);
  settle();
  EXPECT_EQ(w.app->router().location(), QStringLiteral("/login"));

  dynamic_cast<InMemoryAuthNotifier&>(w.app->scope().read(authProvider)).setStatus(AuthStatus::authenticated);
  dynamic_cast<InMemoryAppLockNotifier&>(w.app->scope().read(appLockProvider)).unlock();
  settle();
  keys->trigger(ShortcutIntent::goShortcuts);
  settle();
  EXPECT_EQ(w.app->router().location(), QStringLiteral("/shortcuts"));
  test_images::saveTestImage(test_images::grabImage(w.window.get()), QStringLiteral("korvane_app_shortcuts"));
}

}  // namespace

namespace {

QCoro::Task<int> failingFlow() {
  throw std::runtime_error("network down");
  co_return 1;
}

TEST(UncaughtErrorsTest, AFailingDetachedFlowIsWrittenToTheConsoleAndTheAppRuns) {
  static QStringList messages;
  messages.clear();
  auto previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
  runDetached(failingFlow(), "test flow");
  settle();
  qInstallMessageHandler(previous);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("test flow")));
  EXPECT_TRUE(messages[0].contains(QStringLiteral("network down")));
}

}  // namespace

namespace {

TEST(KorvaneAppTest, ToolkitTextsAreArabic) {
  KorvaneApp::prepareToolkit();
  const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
  EXPECT_NE(copy, QStringLiteral("&Copy"));
  EXPECT_TRUE(copy.contains(QChar(0x0646)) || copy.contains(QChar(0x0633))) << copy.toStdString();
}

}  // namespace
