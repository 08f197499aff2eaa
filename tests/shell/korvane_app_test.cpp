// The root component: splash first, nothing loaded before, right to left,
// and the keyboard layer wired to the router.

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "composition/korvane_app.h"
#include "core/navigation/app_navigator.h"
#include "core/utils/uncaught_errors.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "features/splash/splash_screen.h"
#include "shared_providers/channel_registry_provider.h"
#include "support/fake_channels.h"
#include "support/shell_fakes.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

using namespace korvane;
using namespace korvane::test_shell;

namespace {

// Hosts a KorvaneApp in a window that Qt lays out and treats as shown without putting it on
// screen, with fakes installed into its scope and the database path in a temporary folder. Member
// order matters: folder and fakes are declared before window, so they outlive it.
struct AppWindow {
  QTemporaryDir folder;
  test::ShellFakes fakes;
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  // Not owned here: the window is its Qt ancestor and deletes it, so the pointer dangles once
  // window is reset.
  KorvaneApp* app;
  explicit AppWindow(host::MethodChannelRegistry* channels = nullptr) {
    KorvaneApp::prepareToolkit();
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    app = new KorvaneApp(window.get(), QStringLiteral("/"), channels, [this](ProviderScope& scope) {
      fakes.install(scope, folder.filePath(QStringLiteral("korvane.sqlite")));
    });
    layout->addWidget(app);
    window->resize(1280, 720);
    window->show();
  }
  ~AppWindow() {
    // Takes the app down while the fakes and the folder still exist, and settles before these go.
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
  // Signed out (the fake session store is empty): the guide leads to the login page.
  keys->trigger(ShortcutIntent::goShortcuts);
  settle();
  keys->trigger(ShortcutIntent::goShortcuts);
  settle();
  EXPECT_EQ(w.app->router().location(), QStringLiteral("/login"));

  // Both are needed: by the guard's rules a signed-in user still lands on /splash while the lock
  // loads and on /lock while it is locked.
  w.fakes.auth(w.app->scope()).setStatus(AuthStatus::authenticated);
  w.fakes.lock(w.app->scope()).unlock();
  settle();
  keys->trigger(ShortcutIntent::goShortcuts);
  settle();
  EXPECT_EQ(w.app->router().location(), QStringLiteral("/shortcuts"));
  korvane::test::saveTestImage(korvane::test::grabImage(w.window.get()), QStringLiteral("korvane_app_shortcuts"));
}

TEST(KorvaneAppTest, HandsTheHostsChannelsToTheFeatures) {
  // Declared before w, so the registry outlives the app that was given a pointer to it.
  test::FakeChannels channels;
  channels.secureStore.insert(QStringLiteral("k"), QStringLiteral("v"));
  AppWindow w(&channels.registry);
  settle();
  host::MethodChannelRegistry* reached = w.app->scope().read(channelRegistryProvider);
  ASSERT_EQ(reached, &channels.registry);
  const QVariant value = test::await(reached->invoke(host::channels::kSecureStorage, host::channels::kSecureRead,
                                                     {{host::channels::kArgKey, QStringLiteral("k")}}));
  EXPECT_EQ(value.toString(), QStringLiteral("v"));
  // Comparing the whole list also shows that startup added no recorded channel call of its own.
  EXPECT_EQ(channels.calls, QStringList{QStringLiteral("korvane/secure_storage read")});
}

TEST(KorvaneAppTest, StartsWithoutChannels) {
  AppWindow w;
  settle();
  EXPECT_EQ(w.app->scope().read(channelRegistryProvider), nullptr);
  EXPECT_EQ(w.app->router().location(), QStringLiteral("/splash"));
}

TEST(KorvaneAppTest, PagesNavigateThroughTheRouterAsAppNavigator) {
  AppWindow w;
  settle();
  // The cast moves to the base part of the router, so the addresses match for the same object even
  // if that base is not at its start.
  EXPECT_EQ(&w.app->scope().read(appNavigatorProvider), static_cast<AppNavigator*>(&w.app->router()));
  w.app->scope().read(appNavigatorProvider).go(QStringLiteral("/login"));
  settle();
  EXPECT_EQ(w.app->router().location(), QStringLiteral("/login"));
}

}  // namespace

namespace {

QCoro::Task<int> failingFlow() {
  throw std::runtime_error("network down");
  // Not reached, but it makes the function a coroutine: the exception is then stored in the task
  // and surfaces when that is awaited, instead of leaving the call itself.
  co_return 1;
}

TEST(UncaughtErrorsTest, AFailingDetachedFlowIsWrittenToTheConsoleAndTheAppRuns) {
  // Static because a message handler is a plain function pointer, so the lambda cannot capture;
  // cleared since the list keeps its contents when the test repeats in one process.
  static QStringList messages;
  messages.clear();
  auto previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
  runDetached(failingFlow(), "test flow");
  settle();
  // Restored before the assertions, since a failed ASSERT_EQ returns at once and would leave the
  // handler in place.
  qInstallMessageHandler(previous);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("test flow")));
  EXPECT_TRUE(messages[0].contains(QStringLiteral("network down")));
}

}  // namespace

namespace {

TEST(KorvaneAppTest, ToolkitTextsAreArabic) {
  KorvaneApp::prepareToolkit();
  // translate() returns the source text when it finds no translation, so an unchanged &Copy means
  // that no Arabic text was loaded for it.
  const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
  EXPECT_NE(copy, QStringLiteral("&Copy"));
  EXPECT_TRUE(copy.contains(QChar(0x0646)) || copy.contains(QChar(0x0633))) << copy.toStdString();
}

}  // namespace
