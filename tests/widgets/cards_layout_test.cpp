/*
 * Checks the layout arithmetic behind the card grid and the equal-height row as plain functions,
 * without creating a widget. cardGridMetrics() turns a width into a column count and card width,
 * cardGridRowSizes() cuts a number of cards into rows, and equalHeightGeometry() turns widths and
 * heights into a row's size and the children's places. The cases sit in tables, with one test body
 * for each table.
 */
#include "core/widgets/card_layout.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

struct GridCase {
  double width;
  std::optional<CardGridMetrics> expected;
};

class CardGridColumns : public ::testing::TestWithParam<GridCase> {};

// The expected values fit ceil(width / 422) columns with 16 px between cards. At 422 there is one
// column; 423 gives two of (423 - 16) / 2 = 203.5, and 845 gives three. A width that is zero,
// negative or unbounded has no metrics.
TEST_P(CardGridColumns, FollowsTheCeilingRule) {
  const auto m = cardGridMetrics(GetParam().width);
  ASSERT_EQ(m.has_value(), GetParam().expected.has_value());
  if (!m) return;
  EXPECT_EQ(m->columns, GetParam().expected->columns);
  EXPECT_DOUBLE_EQ(m->cardWidth, GetParam().expected->cardWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardGridColumns,
    ::testing::Values(GridCase{400, CardGridMetrics{1, 400}}, GridCase{422, CardGridMetrics{1, 422}},
                      GridCase{423, CardGridMetrics{2, 203.5}}, GridCase{844, CardGridMetrics{2, 414}},
                      GridCase{845, CardGridMetrics{3, (845 - 32) / 3.0}}, GridCase{1300, CardGridMetrics{4, 313}},
                      GridCase{0.5, CardGridMetrics{1, 0.5}}, GridCase{0, std::nullopt}, GridCase{-10, std::nullopt},
                      GridCase{kUnbounded, std::nullopt}));

TEST(CardGridRows, CutsIntoRowsOfTheColumnCount) {
  EXPECT_EQ(cardGridRowSizes(7, 3), (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(cardGridRowSizes(6, 3), (std::vector<int>{3, 3}));
  EXPECT_EQ(cardGridRowSizes(2, 4), (std::vector<int>{2}));
  EXPECT_TRUE(cardGridRowSizes(0, 3).empty());
}

// The expected geometry reads as row width, row height, child widths and child x positions.
struct RowCase {
  const char* name;
  std::vector<double> widths;
  double spacing;
  std::vector<double> heights;
  double maxWidth;
  bool rtl;
  double minHeight;
  EqualHeightGeometry expected;
};

class EqualHeightRowGeometry : public ::testing::TestWithParam<RowCase> {};

TEST_P(EqualHeightRowGeometry, MeasuresEqualisesAndPlaces) {
  const RowCase& c = GetParam();
  EXPECT_EQ(equalHeightGeometry(c.widths, c.spacing, c.heights, c.maxWidth, c.rtl, c.minHeight), c.expected);
}

// Right to left, children are placed from the right: in 300 px the first stands at 300 - 100 = 200
// and the second at 200 - 10 - 50 = 140. Children wider than the row keep their width and run past
// the left edge, to 50 - 16 - 100 = -66.
INSTANTIATE_TEST_SUITE_P(
    Cases, EqualHeightRowGeometry,
    ::testing::Values(
        RowCase{"rightToLeft", {100, 50}, 10, {30, 80}, 300, true, 0, {300, 80, {100, 50}, {200, 140}}},
        RowCase{"leftToRight", {100, 50}, 10, {30, 80}, 300, false, 0, {300, 80, {100, 50}, {0, 110}}},
        RowCase{"unboundedWidth", {100, 50}, 10, {30, 20}, kUnbounded, true, 0, {160, 30, {100, 50}, {60, 0}}},
        RowCase{"negativeWidthIsZero", {-20, 50}, 10, {5, 5}, 100, false, 0, {100, 5, {0, 50}, {0, 10}}},
        RowCase{"minimumHeightRaises", {100}, 0, {30}, 100, false, 44, {100, 44, {100}, {0}}},
        RowCase{"widerThanRowNotShrunk", {100, 100}, 16, {10, 10}, 150, true, 0, {150, 10, {100, 100}, {50, -66}}},
        RowCase{"noChildren", {}, 16, {}, 300, true, 0, {0, 0, {}, {}}},
        RowCase{"zeroWidth", {100}, 0, {10}, 0, true, 0, {0, 0, {0}, {0}}},
        RowCase{"totalNotPositive", {-100}, 0, {10}, 300, true, 0, {0, 0, {0}, {0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane
