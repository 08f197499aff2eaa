/*
 * Pins the exact text that values take when written out: amounts with four decimals, local times
 * with milliseconds, and doubles in their shortest form. Comparisons are on whole strings, so a
 * changed digit or separator fails.
 */
#include "core/utils/value_text.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace korvane {
namespace {

// The sign is settled after rounding: -0.00001 rounds to zero and loses its minus, as -0.0 does.
TEST(ValueText, PayloadAmountsHaveExactlyFourDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0000"},
      {-0.0, "0.0000"},
      {10.127, "10.1270"},
      {1500, "1500.0000"},
      {1234567.5, "1234567.5000"},
      {-2.5, "-2.5000"},
      {0.00005, "0.0001"},
      {-0.00001, "0.0000"},
      {99999999.99999, "100000000.0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatPayloadAmount(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ValueText, LocalIsoDateTimeHasMillisecondsAndNoZone) {
  const QDateTime local(QDate(2024, 3, 5), QTime(14, 30, 7, 45));
  EXPECT_EQ(formatLocalIsoDateTime(local), "2024-03-05T14:30:07.045");
  // A time held in UTC is written as the same instant in local time.
  EXPECT_EQ(formatLocalIsoDateTime(local.toUTC()), "2024-03-05T14:30:07.045");
  EXPECT_EQ(formatLocalIsoDateTime(std::optional<QDateTime>()), std::nullopt);
}

// The added .0 is for plain whole values; 1e+21 has an exponent and stays as it is.
TEST(ValueText, ShortestDoubleTextKeepsAPointOnWholeValues) {
  EXPECT_EQ(shortestDoubleText(10), "10.0");
  EXPECT_EQ(shortestDoubleText(12.5), "12.5");
  EXPECT_EQ(shortestDoubleText(0.1), "0.1");
  EXPECT_EQ(shortestDoubleText(-3), "-3.0");
  EXPECT_EQ(shortestDoubleText(1e21), "1e+21");
}

}  // namespace
}  // namespace korvane
