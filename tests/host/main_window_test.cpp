// The main window offscreen, with the stand-in application library: hidden
// until the first frame, the view filling the client area, focus on
// activation, quitting only when asked, theme and font messages, and the
// plugins registered in order.

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "host_api/native_channels.h"
#include "main_window.h"
#include "support/qtry.h"
#include "support/temp_dir.h"
#include "support/ui/test_images.h"

namespace korvane::host {
namespace {

constexpr char16_t kTitle[] = u"korvane";

class MainWindowTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    m_record = path(QStringLiteral("record.txt"));
    // Must be set before a window is created, because the library looks the variable up each time
    // it records a line and writes nothing when it is empty.
    qputenv("KORVANE_FAKE_APP_RECORD", QFile::encodeName(m_record));
    (void)platform::takePostedQuit();
  }
  void TearDown() override {
    // The environment and the posted quit belong to the whole process, so both are cleared here
    // and cannot reach the next test.
    qunsetenv("KORVANE_FAKE_APP_RECORD");
    (void)platform::takePostedQuit();
  }

  static EngineProject fakeAppProject() {
    // The project takes the folder that holds the library, not the path of the library itself.
    EngineProject project(QFileInfo(QStringLiteral(KORVANE_FAKE_APP_LIBRARY)).absolutePath());
    project.entrypointArguments = {"one", "two"};
    return project;
  }

  QStringList recorded() const {
    QFile file(m_record);
    // A file that does not exist yet reads as no lines, so callers can poll this until the wanted
    // line appears.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  static QWidget* view(const MainWindow& window) { return window.viewController()->view()->widget(); }

  QString m_record;
};

TEST_F(MainWindowTest, StaysHiddenUntilTheApplicationHasDrawnItsFirstFrame) {
  MainWindow window(fakeAppProject());
  ASSERT_TRUE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
  QWidget* native = window.windowHandle();
  ASSERT_NE(native, nullptr);
  // createWindow has already run the entry point, but no event has been processed since, so the
  // window must still be hidden.
  EXPECT_FALSE(native->isVisible());
  EXPECT_EQ(native->windowTitle(), QStringLiteral("korvane"));
  // Offscreen the DPI is 96: the window is where and as large as asked.
  EXPECT_EQ(native->geometry(), QRect(10, 10, 1280, 720));

  QTRY_VERIFY(native->isVisible());
  QTRY_VERIFY(recorded().contains(QStringLiteral("shown 1280x720")));
  korvane::test::saveTestImage(korvane::test::grabImage(native), QStringLiteral("host_main_window"));
  const QStringList lines = recorded();
  // Each flag tells whether the window was visible at that moment. A 0 on the paint line proves
  // that the content was drawn before the window appeared.
  const qsizetype entry = lines.indexOf(QStringLiteral("entry window-visible=0"));
  const qsizetype paint = lines.indexOf(QStringLiteral("paint window-visible=0"));
  const qsizetype shown = lines.indexOf(QStringLiteral("shown 1280x720"));
  // The arguments are recorded in hex: 6f6e65 is "one" and 74776f is "two".
  EXPECT_EQ(lines.mid(0, 2), QStringList({QStringLiteral("arg 6f6e65"), QStringLiteral("arg 74776f")}));
  // indexOf gives -1 for a missing line, so this check must come first: without it a paint at 0
  // would pass against an absent entry.
  ASSERT_GE(entry, 0) << lines.join(QLatin1Char('|')).toStdString();
  ASSERT_GT(paint, entry) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_GT(shown, paint);
}

TEST_F(MainWindowTest, TheViewFillsTheClientAreaAfterAResize) {
  MainWindow window(fakeAppProject());
  ASSERT_TRUE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
  QWidget* native = window.windowHandle();
  EXPECT_EQ(window.childHandle(), view(window));
  EXPECT_EQ(view(window)->parentWidget(), native);
  EXPECT_EQ(view(window)->geometry(), QRect(0, 0, 1280, 720));
  QTRY_VERIFY(native->isVisible());

  // The sizes both shrink and grow, so a view that only ever follows in one direction fails.
  for (const QSize size : {QSize(800, 500), QSize(1500, 900), QSize(640, 480)}) {
    native->resize(size);
    QTRY_COMPARE(view(window)->geometry(), QRect(QPoint(0, 0), size));
  }
}

TEST_F(MainWindowTest, ADpiChangeMovesTheWindowToTheSuggestedRectangle) {
  MainWindow window(fakeAppProject());
  ASSERT_TRUE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
  QWidget* native = window.windowHandle();
  QTRY_VERIFY(native->isVisible());
  platform::Rect suggested{40, 30, 40 + 1000, 30 + 600};
  // The new DPI of 120 is packed into both 16-bit halves, and the last parameter carries the
  // address of the suggested rectangle, which must therefore stay alive while the message is
  // handled.
  platform::sendMessage(native, platform::kWmDpiChanged, (120u << 16) | 120u,
                        reinterpret_cast<platform::LParam>(&suggested));
  // The rectangle is taken as given: the width stays 1000 and is not scaled again by 120 / 96.
  QTRY_COMPARE(native->geometry(), QRect(40, 30, 1000, 600));
  QTRY_COMPARE(view(window)->geometry(), QRect(0, 0, 1000, 600));
}

TEST_F(MainWindowTest, ActivationGivesTheKeyboardFocusToTheView) {
  MainWindow window(fakeAppProject());
  ASSERT_TRUE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
  QWidget* native = window.windowHandle();
  QTRY_VERIFY(native->isVisible());

  // A second window takes the activation away first, so that the main window really goes through
  // an activation later.
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  QTRY_VERIFY(other.isActiveWindow());
  // With the focus removed here, the view can only regain it through the activation below.
  view(window)->clearFocus();
  EXPECT_FALSE(view(window)->hasFocus());

  QApplication::setActiveWindow(native);
  QTRY_VERIFY(native->isActiveWindow());
  QTRY_VERIFY(view(window)->hasFocus());
}

TEST_F(MainWindowTest, ClosingEndsTheMessageLoopOnlyWhenTheFlagIsSet) {
  // The round without the flag comes first, and takePostedQuit empties the posted quit, so one
  // round cannot answer for the other.
  for (const bool quitWhenClosed : {false, true}) {
    MainWindow window(fakeAppProject());
    ASSERT_TRUE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
    window.setQuitWhenClosed(quitWhenClosed);
    QTRY_VERIFY(window.windowHandle()->isVisible());

    window.windowHandle()->close();
    // Both accessors must be null as soon as close() returns, before any further event is
    // processed.
    EXPECT_EQ(window.windowHandle(), nullptr);
    EXPECT_EQ(window.viewController(), nullptr);
    const std::optional<int> quit = platform::takePostedQuit();
    // A posted quit carries the exit code 0; no quit at all is nullopt, which is a different
    // answer.
    EXPECT_EQ(quit, quitWhenClosed ? std::optional<int>(0) : std::nullopt) << quitWhenClosed;
    // Runs the pending deleteLater calls now, while this round's MainWindow still exists, instead
    // of leaving them for a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(MainWindowTest, TheTitleBarFollowsTheLightOrDarkSettingWithoutARestart) {
  MainWindow window(fakeAppProject());
  ASSERT_TRUE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
  QWidget* native = window.windowHandle();
  EXPECT_EQ(platform::immersiveDarkMode(native), std::optional<bool>(false));

  // The palette is shared by the whole application, so the original is kept and set again at the
  // end.
  const QPalette light = QApplication::palette();
  QPalette dark = light;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  QApplication::setPalette(dark);
  // The switch arrives as the settings-change message...
  QEvent themeChange(QEvent::ThemeChange);
  QApplication::sendEvent(native, &themeChange);
  EXPECT_EQ(platform::immersiveDarkMode(native), std::optional<bool>(true));

  // ...or as the colorization message.
  QApplication::setPalette(light);
  platform::sendMessage(native, platform::kWmDwmColorizationColorChanged, 0, 0);
  EXPECT_EQ(platform::immersiveDarkMode(native), std::optional<bool>(false));

  // Other settings leave the title bar alone.
  QApplication::setPalette(dark);
  // The palette is dark by now, but a setting change that does not name the theme must not make
  // the window read it again, so the light value stays.
  platform::sendMessage(native, platform::kWmSettingChange, 0, 0);
  EXPECT_EQ(platform::immersiveDarkMode(native), std::optional<bool>(false));
  QApplication::setPalette(light);
}

TEST_F(MainWindowTest, AFontChangeMakesTheEngineReloadTheSystemFonts) {
  MainWindow window(fakeAppProject());
  ASSERT_TRUE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
  Engine* engine = window.viewController()->engine();
  // Comparing with the count before the message keeps the test independent of reloads made while
  // the window was created.
  const int before = engine->systemFontReloadCount();
  platform::sendMessage(window.windowHandle(), platform::kWmFontChange, 0, 0);
  EXPECT_EQ(engine->systemFontReloadCount(), before + 1);
}

TEST_F(MainWindowTest, ThePluginsAreRegisteredInOrder) {
  MainWindow window(fakeAppProject());
  ASSERT_TRUE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
  Engine* engine = window.viewController()->engine();
  // QStringList compares element by element, so an extra, missing or reordered plugin fails here.
  EXPECT_EQ(engine->pluginNames(), QStringList({channels::kConnectivityPlugin, channels::kFileSelectorPlugin,
                                                channels::kSecureStoragePlugin, channels::kLocalAuthPlugin}));
  EXPECT_EQ(engine->messenger()->channelNames(), QStringList({channels::kConnectivity, channels::kFileSelector,
                                                              channels::kSecureStorage, channels::kLocalAuth}));
  EXPECT_EQ(engine->messenger()->eventChannelNames(), QStringList({channels::kConnectivityChanges}));
}

TEST_F(MainWindowTest, WithoutTheApplicationLibraryCreationFailsAndNothingShows) {
  // The temporary folder holds no library, so loading fails inside createWindow.
  MainWindow window(EngineProject(m_dir.path()));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(window.createWindow(kTitle, LogicalPoint{10, 10}, LogicalSize{1280, 720}));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to create view controller."), std::string::npos);
  EXPECT_EQ(window.viewController(), nullptr);
  // Gives a wrongly scheduled show the time to happen before the widgets are checked.
  QTest::qWait(50);
  for (QWidget* widget : QApplication::topLevelWidgets()) EXPECT_FALSE(widget->isVisible());
  // The entry point writes to the record as it runs, so a missing file means it never ran.
  EXPECT_FALSE(QFile::exists(m_record));
}

}  // namespace
}  // namespace korvane::host
