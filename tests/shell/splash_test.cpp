// The splash page: its timeline at chosen times (set, not waited for), and
// where it goes when the timeline ends.

#include <gtest/gtest.h>

#include "features/splash/splash_screen.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

using namespace korvane;
using namespace korvane::test_shell;

namespace {

// Checks the splash by setting its elapsed time and reading progress, opacity and pixels, then
// checks which route follows it. A Frame pairs a time with the logo and fade progress expected at
// it. Tests with a harness start the router and settle first, since only then is the current page
// the SplashScreen. The navigation tests call navigateWhenSignInKnown() themselves instead of
// waiting for the page's timer.
struct Frame {
  int ms;
  double logo;
  double fade;
};

TEST(SplashTest, TimelineWindows) {
  ShellHarness h;
  h.router->start();
  h.settle();
  auto* splash = qobject_cast<SplashScreen*>(h.page());
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->navigationTimer().isActive());
  // The interval matches the end of the timeline, the moment at which the fade reaches 1.
  EXPECT_EQ(splash->navigationTimer().interval(), 3500);
  // Logo progress is linear over 2800 ms and then stays at 1, so 1000 ms gives about 0.357. The
  // fade runs from 3000 to 3500 ms: 3250 gives 250 / 500 = 0.5. Between 2800 and 3000 neither
  // value changes.
  const Frame frames[] = {{0, 0.0, 0.0},    {1000, 1000.0 / 2800, 0.0}, {2800, 1.0, 0.0}, {2900, 1.0, 0.0},
                          {3000, 1.0, 0.0}, {3250, 1.0, 0.5},           {3500, 1.0, 1.0}};
  for (const Frame& f : frames) {
    splash->setElapsed(f.ms);
    EXPECT_NEAR(splash->logoProgress(), f.logo, 1e-9) << f.ms;
    EXPECT_NEAR(splash->fadeProgress(), f.fade, 1e-9) << f.ms;
  }
}

TEST(SplashTest, LogoAndTextsAtChosenTimes) {
  const double at1000 = 1000.0 / 2800;
  // The first bar has exactly its full height, the other two overshoot, no roof yet.
  EXPECT_DOUBLE_EQ(SplashLogo::segmentProgress(at1000, 200), 1.0);
  // The second argument is the segment's start in milliseconds. At 1000 ms the segment from 200
  // has run for 800 ms and rests at 1, while those from 400 and 600 have run for 600 and 400 ms
  // and are still above it.
  EXPECT_GT(SplashLogo::segmentProgress(at1000, 400), 1.0);
  EXPECT_GT(SplashLogo::segmentProgress(at1000, 600), 1.0);
  // This segment starts 300 ms later than the chosen time.
  EXPECT_EQ(SplashLogo::segmentProgress(at1000, 1300), 0.0);
  // Before a segment starts nothing of it is drawn.
  EXPECT_EQ(SplashLogo::segmentProgress(200.0 / 2800, 200), 0.0);
  // At 2900 ms (logo progress 1) both texts are fully shown and in place.
  EXPECT_DOUBLE_EQ(SplashScreen::fadeUpOpacity(1.0, 1800), 1.0);
  EXPECT_DOUBLE_EQ(SplashScreen::fadeUpOpacity(1.0, 2000), 1.0);
  EXPECT_DOUBLE_EQ(SplashScreen::fadeUpShift(1.0, 2000), 0.0);
  // Half way through the name's fade-in (2200 ms) it is partly shown and still low.
  const double p2200 = 2200.0 / 2800;
  // A linear fade would give exactly 0.5 half way, so this also asks for a curve that rises faster
  // at first.
  EXPECT_GT(SplashScreen::fadeUpOpacity(p2200, 1800), 0.5);
  EXPECT_LT(SplashScreen::fadeUpOpacity(p2200, 1800), 1.0);
  EXPECT_GT(SplashScreen::fadeUpShift(p2200, 1800), 0.0);
  // A text that starts at 2400 ms is still fully hidden at 2200.
  EXPECT_EQ(SplashScreen::fadeUpOpacity(p2200, 2400), 0.0);
}

TEST(SplashTest, RenderedFrames) {
  ShellHarness h({1280, 720});
  h.router->start();
  h.settle();
  auto* splash = qobject_cast<SplashScreen*>(h.page());
  ASSERT_NE(splash, nullptr);
  const QColor ink = AppColors::color(AppColors::ink);
  struct Shot {
    int ms;
    bool logoVisible;
  };
  // The column is plain at both ends: at 100 ms no bar has begun to grow, and at 3500 ms the
  // finished fade leaves only the background. At 3250 ms the half-faded logo must still differ
  // from it.
  for (const Shot s :
       {Shot{100, false}, Shot{1000, true}, Shot{1700, true}, Shot{2900, true}, Shot{3250, true}, Shot{3500, false}}) {
    splash->setElapsed(s.ms);
    const QImage image = korvane::test::grabImage(splash);
    // The time is padded to four digits, as in splash_0100ms, so the files sort in time order.
    korvane::test::saveTestImage(image, QStringLiteral("splash_%1ms").arg(s.ms, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(image.pixelColor(5, 5), ink);
    // Anything but background in the middle bar's column.
    const int dpr = qRound(image.devicePixelRatio());
    bool barPixel = false;
    const int cx = splash->width() / 2 * dpr;
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(cx, y) != ink) {
        barPixel = true;
        break;
      }
    }
    EXPECT_EQ(barPixel, s.logoVisible) << s.ms;
  }
}

TEST(SplashTest, GoesByTheSignInStateWhenTheTimelineEnds) {
  struct Case {
    AuthStatus status;
    const char* lands;
  };
  for (const Case c : {Case{AuthStatus::authenticated, "/"}, Case{AuthStatus::unauthenticated, "/login"}}) {
    // Each case needs a new harness, because the case before it has already left the splash.
    ShellHarness h;
    h.router->start();
    h.settle();
    auto* splash = qobject_cast<SplashScreen*>(h.page());
    ASSERT_NE(splash, nullptr);
    h.auth().setStatus(c.status);
    // The lock is forced open so that the sign-in state alone decides the landing page.
    h.lock().force(AppLockState::unlocked);
    h.settle();
    EXPECT_EQ(h.router->location(), QStringLiteral("/splash")) << "the guard never moves the splash";
    splash->navigateWhenSignInKnown();
    h.settle();
    // Converted to std::string so that the comparison with the C string is by content, not by
    // address.
    EXPECT_EQ(h.router->location().toStdString(), c.lands);
  }
}

TEST(SplashTest, WaitsForASlowSignInState) {
  ShellHarness h;
  h.router->start();
  h.settle();
  auto* splash = qobject_cast<SplashScreen*>(h.page());
  h.auth().setLoading();
  // The request comes while the state is loading. It must be remembered, since the test does not
  // call it again.
  splash->navigateWhenSignInKnown();
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/splash"));
  // The change of state alone has to complete the waiting navigation.
  h.auth().setStatus(AuthStatus::unauthenticated);
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/login"));
}

TEST(SplashTest, UnreadableSignInStateCountsAsSignedOut) {
  ShellHarness h;
  h.router->start();
  h.settle();
  auto* splash = qobject_cast<SplashScreen*>(h.page());
  // An error must count as an answer: if it were treated like loading, the user would stay on the
  // splash.
  h.auth().setError(QStringLiteral("secure store unavailable"));
  splash->navigateWhenSignInKnown();
  h.settle();
  EXPECT_EQ(h.router->location(), QStringLiteral("/login"));
}

}  // namespace
