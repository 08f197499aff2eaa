// The host's pure rules: window bounds by DPI, UTF-8 conversion of the
// arguments, the title-bar choice, connectivity readings and the save
// dialog's filter.

#include <gtest/gtest.h>

#include "host_api/native_channels.h"
#include "plugins/connectivity_plugin.h"
#include "plugins/file_selector_plugin.h"
#include "utils.h"
#include "window_geometry.h"

namespace korvane::host {
namespace {

// Checks the host's free functions, which turn plain values into plain values, so no window is
// opened. Most tests walk a table of cases and compare the whole result, and the looped ones put
// the failing case in the message. The DPI table instead becomes one parameterized test for each
// monitor scale.
struct BoundsCase {
  unsigned dpi;
  platform::Rect expected;
};

class WindowBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(WindowBoundsTest, OriginAndSizeScaleByDpiOver96TruncatedTowardZero) {
  const BoundsCase& c = GetParam();
  // At 120 DPI an origin of 10 becomes 12.5 and is expected as 12; at 168 DPI 17.5 becomes 17. The
  // width of 1280 grows to 1600 at 120 DPI, which puts the right edge at 12 + 1600.
  EXPECT_EQ(scaledWindowBounds(LogicalPoint{10, 10}, LogicalSize{1280, 720}, c.dpi), c.expected);
}

INSTANTIATE_TEST_SUITE_P(MonitorScales, WindowBoundsTest,
                         ::testing::Values(BoundsCase{96, {10, 10, 10 + 1280, 10 + 720}},
                                           BoundsCase{120, {12, 12, 12 + 1600, 12 + 900}},
                                           BoundsCase{144, {15, 15, 15 + 1920, 15 + 1080}},
                                           BoundsCase{168, {17, 17, 17 + 2240, 17 + 1260}}));

TEST(ToUtf8Test, ConvertsValidTextAndRefusesInvalidText) {
  struct Case {
    const char* name;
    std::optional<std::u16string> input;
    std::string expected;
  };
  // One unpaired surrogate empties the whole result: 'a', 0xD83D, 'b' gives "" and not "ab".
  const Case cases[] = {
      {"none", std::nullopt, ""},
      {"empty", std::u16string(), ""},
      {"ascii", u"--flag=1", "--flag=1"},
      {"arabic", u"كورفان", "\xD9\x83\xD9\x88\xD8\xB1\xD9\x81\xD8\xA7\xD9\x86"},
      {"surrogate pair", u"a\U0001F600b",
       "a\xF0\x9F\x98\x80"
       "b"},
      {"lone high surrogate", std::u16string{u'a', char16_t(0xD83D), u'b'}, ""},
      {"lone low surrogate", std::u16string{char16_t(0xDE00)}, ""},
      {"high surrogate at the end", std::u16string{u'x', char16_t(0xD800)}, ""},
  };
  for (const Case& c : cases) {
    // The view points into c.input, which outlives the call. The optional is spelled out because
    // the two branches need a common type.
    const std::optional<std::u16string_view> view =
        c.input ? std::optional<std::u16string_view>(*c.input) : std::nullopt;
    EXPECT_EQ(toUtf8(view), c.expected) << c.name;
  }
}

TEST(CommandLineArgumentsTest, ArgumentsAfterTheProgramNameInOrderWithInvalidOnesEmpty) {
  const std::vector<std::u16string> split = {u"korvane.exe", u"first", std::u16string{char16_t(0xDC80)}, u"ثالث"};
  // The invalid second argument stays as an empty string, so that the third keeps its position.
  const std::vector<std::string> expected = {"first", "", "\xD8\xAB\xD8\xA7\xD9\x84\xD8\xAB"};
  EXPECT_EQ(argumentsAfterProgramName(split), expected);
  EXPECT_TRUE(argumentsAfterProgramName(std::vector<std::u16string>{u"korvane.exe"}).empty());
  EXPECT_TRUE(argumentsAfterProgramName(std::nullopt).empty());
}

TEST(TitleBarTest, DarkOnlyWhenAppsUseTheDarkTheme) {
  // Without a reading there is no choice at all, which differs from choosing light.
  EXPECT_EQ(darkTitleBarFor(std::nullopt), std::nullopt);
  EXPECT_EQ(darkTitleBarFor(0u), std::optional<bool>(true));
  EXPECT_EQ(darkTitleBarFor(1u), std::optional<bool>(false));
}

TEST(ConnectivityReadingTest, ReachabilityAndMediumGiveConnectionKinds) {
  using R = QNetworkInformation::Reachability;
  using M = QNetworkInformation::TransportMedium;
  struct Case {
    R reachability;
    M medium;
    QStringList expected;
  };
  // Reachability is decided first: Unknown gives an empty list even on WiFi, and Disconnected
  // gives "none" even on Ethernet. Site and Local count as connected, so their medium is named.
  const Case cases[] = {
      {R::Unknown, M::WiFi, {}},
      {R::Disconnected, M::Ethernet, {channels::kConnectionNone}},
      {R::Online, M::WiFi, {channels::kConnectionWifi}},
      {R::Online, M::Ethernet, {channels::kConnectionEthernet}},
      {R::Site, M::Cellular, {channels::kConnectionMobile}},
      {R::Local, M::Bluetooth, {channels::kConnectionBluetooth}},
      {R::Online, M::Unknown, {channels::kConnectionOther}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(connectivityReading(c.reachability, c.medium), c.expected) << int(c.reachability) << " " << int(c.medium);
  }
}

TEST(SaveDialogFilterTest, OneGroupWithPlainExtensionsOnly) {
  EXPECT_EQ(saveDialogNameFilter(QStringLiteral("PDF"), {QStringLiteral("pdf")}), QStringLiteral("PDF (*.pdf)"));
  EXPECT_EQ(saveDialogNameFilter(QStringLiteral("Excel / CSV"), {QStringLiteral("csv")}),
            QStringLiteral("Excel / CSV (*.csv)"));
  // An extension with pattern characters and an empty one are dropped, leaving only *.pdf.
  EXPECT_EQ(saveDialogNameFilter(QStringLiteral("PDF"), {QStringLiteral("pdf"), QStringLiteral("*;rm"), QString()}),
            QStringLiteral("PDF (*.pdf)"));
}

}  // namespace
}  // namespace korvane::host
