/*
 * Checks the arithmetic behind the doughnut chart without creating a widget. Slices and a progress
 * value go into doughnutArcs, which gives back start angles, sweeps and colours in slice order.
 * Angles are radians that begin at -pi/2, which is 12 o'clock, and grow clockwise. One
 * parameterized test runs the table of arc cases, while the colour cycle and the legend's number
 * text have tests of their own. They share nothing but constants, so their order doesn't matter.
 */
#include "core/widgets/doughnut_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace korvane {
namespace {

constexpr double kPi = std::numbers::pi;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One row of the arc table. A slice without a share still has an expected entry with sweep 0, but
// the list is empty when progress is 0 or no slice is positive. The name becomes the test's
// suffix, so it must be unique and hold only letters, digits or underscores.
struct ArcCase {
  const char* name;
  QList<DoughnutSlice> slices;
  double progress;
  std::vector<std::pair<double, double>> expected;  // start, sweep
};

class DoughnutArcs : public ::testing::TestWithParam<ArcCase> {};

// In "halfway", slice a has 300 of 400, so its sweep is 0.75 * 2 pi * 0.5 = 0.75 pi. Slice b then
// starts at -pi/2 + 0.75 pi = pi/4: progress pulls the later starts back too, leaving no gaps.
TEST_P(DoughnutArcs, ShareOfTheRingScaledByProgress) {
  const auto arcs = doughnutArcs(GetParam().slices, GetParam().progress);
  // Fatal on a mismatch, because the loop indexes both lists by the same i.
  ASSERT_EQ(arcs.size(), GetParam().expected.size());
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    EXPECT_NEAR(arcs[i].startAngle, GetParam().expected[i].first, 1e-12) << i;
    EXPECT_NEAR(arcs[i].sweep, GetParam().expected[i].second, 1e-12) << i;
    // The colour follows the position in the list, so a slice with sweep 0 still uses one up.
    EXPECT_EQ(arcs[i].colour, doughnutColour(int(i)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoughnutArcs,
    ::testing::Values(
        // Three quarters from 12 o'clock clockwise to 9 o'clock, then a quarter.
        ArcCase{"complete", {{"a", 300}, {"b", 100}}, 1.0, {{-kPi / 2, 1.5 * kPi}, {kPi, 0.5 * kPi}}},
        ArcCase{"halfway", {{"a", 300}, {"b", 100}}, 0.5, {{-kPi / 2, 0.75 * kPi}, {kPi / 4, 0.25 * kPi}}},
        ArcCase{"notStarted", {{"a", 300}}, 0.0, {}}, ArcCase{"empty", {}, 1.0, {}},
        ArcCase{"allZero", {{"a", 0}, {"b", 0}}, 1.0, {}},
        // Negative and not-a-number slices take no share.
        ArcCase{"negativeAsZero",
                {{"a", 100}, {"b", -50}, {"c", 100}},
                1.0,
                {{-kPi / 2, kPi}, {kPi / 2, 0}, {kPi / 2, kPi}}},
        ArcCase{"notANumberAsZero", {{"a", kNaN}, {"b", 1}}, 1.0, {{-kPi / 2, 0}, {-kPi / 2, 2 * kPi}}},
        ArcCase{"onlyNegative", {{"a", -5}}, 1.0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Index 10 wraps round to the colour of index 0, and the eleventh arc of a chart must get the same
// result.
TEST(DoughnutColours, TenColoursRepeat) {
  EXPECT_EQ(doughnutColour(0), QColor::fromRgba(0xFF556B2F));
  EXPECT_EQ(doughnutColour(4), QColor::fromRgba(0xFFA6432F));
  EXPECT_EQ(doughnutColour(9), QColor::fromRgba(0xFFF0ECE1));
  EXPECT_EQ(doughnutColour(10), QColor::fromRgba(0xFF556B2F));
  QList<DoughnutSlice> eleven;
  for (int i = 0; i < 11; ++i) eleven.append({QString::number(i), 1});
  EXPECT_EQ(doughnutArcs(eleven, 1).back().colour, QColor::fromRgba(0xFF556B2F));
}

TEST(DoughnutLegend, ValueWithoutGrouping) {
  const std::pair<double, const char*> cases[] = {{1234.5, "1234.5"},
                                                  {2000, "2000"},
                                                  {0, "0"},
                                                  {-0.0, "0"},
                                                  {1500.25, "1500.25"},
                                                  {-50, "-50"},
                                                  {0.1, "0.1"},
                                                  {1e20, "100000000000000000000"},
                                                  {kNaN, "—"},
                                                  {std::numeric_limits<double>::infinity(), "—"},
                                                  {-std::numeric_limits<double>::infinity(), "—"},
                                                  // Small and huge values: positions down to 1e-6, exponents beyond.
                                                  {0.0002, "0.0002"},
                                                  {-0.000015, "-0.000015"},
                                                  {0.1 + 0.2, "0.30000000000000004"},
                                                  {1.5e-7, "1.5e-7"},
                                                  {1e21, "1e+21"},
                                                  {-2.5e300, "-2.5e+300"},
                                                  {123456.789, "123456.789"}};
  // The dash expected for NaN and the infinities isn't ASCII, so the expected text is decoded as
  // UTF-8.
  for (const auto& [value, text] : cases) EXPECT_EQ(doughnutLegendValue(value), QString::fromUtf8(text)) << text;
}

}  // namespace
}  // namespace korvane
