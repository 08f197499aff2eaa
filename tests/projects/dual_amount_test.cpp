/*
 * Checks the arithmetic of a record that keeps a dollar and a pound amount side by side: summing
 * labelled amounts, grouping them by key, scaling, comparing, printing and reading from JSON. The
 * cases share nothing but the two currency labels below, so they can run in any order. Results are
 * compared as exact doubles, so even a change in the order of two operations can fail a case.
 */
#include "features/projects/domain/dual_amount.h"

#include <gtest/gtest.h>

#include "projects/project_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace korvane {

namespace {

const QString kUsd = QStringLiteral("دولار");
const QString kSyp = QStringLiteral("سوري");

// The amounts 1, 2, 4, 8 and 16 are powers of two, so a total of 31 shows that all five went to
// dollars, and a wrong total would tell which one did not.
TEST(DualAmount, SumByCurrencyReadsOnlyTheExactPoundLabelAsPounds) {
  EXPECT_EQ(DualAmount::sumByCurrency({}), (DualAmount{0, 0}));
  EXPECT_EQ(DualAmount::sumByCurrency({{100, kSyp}, {5, kUsd}}), (DualAmount{5, 100}));
  // Wire codes, empty text and labels with spaces are dollars.
  EXPECT_EQ(DualAmount::sumByCurrency({{1, "SYP"}, {2, "USD"}, {4, ""}, {8, kSyp + " "}, {16, "x"}}),
            (DualAmount{31, 0}));
}

TEST(DualAmount, GroupsKeepTheOrderOfFirstAppearance) {
  // The key "a" comes back after "b" with the other currency. It must join its first entry, giving
  // 10 and 2, and not open a third or move behind "b".
  const auto groups = DualAmount::sumByCurrencyGrouped({{"a", 10, kUsd}, {"b", 3, kSyp}, {"a", 2, kSyp}});
  ASSERT_EQ(groups.entries().size(), 2u);
  EXPECT_EQ(groups.entries()[0].first, "a");
  EXPECT_EQ(groups.entries()[0].second, (DualAmount{10, 2}));
  EXPECT_EQ(groups.entries()[1].first, "b");
  EXPECT_EQ(groups.entries()[1].second, (DualAmount{0, 3}));
  EXPECT_EQ(groups.find("c"), std::nullopt);  // absent, not zero
  EXPECT_TRUE(DualAmount::sumByCurrencyGrouped({}).entries().empty());
}

TEST(DualAmount, ArithmeticNeverClampsOrRounds) {
  EXPECT_EQ((DualAmount{200, 5000}).scaleByPercent(10), (DualAmount{20, 500}));
  EXPECT_EQ((DualAmount{200, 5000}).scaleByPercent(0), (DualAmount{0, 0}));
  EXPECT_EQ((DualAmount{200, 5000}).scaleByPercent(-10), (DualAmount{-20, -500}));
  // The product first, then the division: 0.7 × 3 / 100, not 0.7 × 0.03.
  EXPECT_EQ((DualAmount{0.7, 0}).scaleByPercent(3).usd, 0.7 * 3 / 100);
  EXPECT_EQ((DualAmount{1, 2}) - (DualAmount{4, 10}), (DualAmount{-3, -8}));
  EXPECT_EQ((DualAmount{1, 2}) + (DualAmount{0.125, 10}), (DualAmount{1.125, 12}));
}

TEST(DualAmount, EqualityIsOnBothSidesAsDoubles) {
  EXPECT_EQ((DualAmount{1, 2}), (DualAmount{1, 2}));
  EXPECT_NE((DualAmount{1, 2}), (DualAmount{2, 1}));
  const DualAmount nan{std::numeric_limits<double>::quiet_NaN(), 0};
  EXPECT_FALSE(nan == nan);
}

TEST(DualAmount, TextFormIsForDiagnostics) {
  EXPECT_EQ((DualAmount{1500, 0}).toString(), "DualAmount(usd: 1500.0, syp: 0.0)");
  EXPECT_EQ((DualAmount{10.127, -2.5}).toString(), "DualAmount(usd: 10.127, syp: -2.5)");
}

TEST(DualAmount, WireAmounts) {
  // Bare numbers and strings count as dollars, commas and outer spaces are dropped, and null or
  // unreadable text gives 0.
  const struct {
    const char* json;  // wrapped in an array to carry bare values
    DualAmount expected;
  } cases[] = {
      {R"([{"usd": "1,250.5", "syp": 300}])", {1250.5, 300}},
      {R"([{"syp": 5}])", {0, 5}},
      {R"([12])", {12, 0}},
      {R"(["7"])", {7, 0}},
      {R"([null])", {0, 0}},
      {R"([{"usd": "abc"}])", {0, 0}},
      {R"([{"usd": " 2,000 ", "syp": null, "other": 9}])", {2000, 0}},
      {R"(["1,000,000"])", {1000000, 0}},
  };
  for (const auto& c : cases) {
    const QJsonValue value = QJsonDocument::fromJson(c.json).array().at(0);
    EXPECT_EQ(DualAmount::fromWire(value), c.expected) << c.json;
  }
  // JSON text cannot express an undefined value, so this one is built directly.
  EXPECT_EQ(DualAmount::fromWire(QJsonValue(QJsonValue::Undefined)), (DualAmount{0, 0}));
}

}  // namespace
}  // namespace korvane
