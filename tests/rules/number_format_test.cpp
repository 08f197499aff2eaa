/*
 * Checks how figures become text and how text and JSON become figures. formatNumber and
 * formatMoney write for display, while formatForInput and formatInputNumberText serve input
 * fields. The two ways of reading differ on bad input: parseNumber returns nothing, so that a
 * caller can tell it from zero, whereas coerceNumber, for JSON values, returns 0.
 * parseDualWireAmount reads a pair of usd and syp amounts from one JSON value.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <optional>

#include "core/utils/number_format.h"
#include "qt_printers.h"

using namespace korvane;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
}  // namespace

// At most two decimals, trailing zeros dropped, halves rounded away from zero: 0.125 gives "0.13"
// and -0.125 gives "-0.13". Grouping and sign have to follow the rounded value: 999.999 carries
// over to "1,000", and -0.004 becomes "0" without a minus.
TEST(FormatNumber, Table) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {100, "100"},
      {12.10, "12.1"},
      {1234.5, "1,234.5"},
      {1234.567, "1,234.57"},
      {999.999, "1,000"},
      {1000000, "1,000,000"},
      {-1234.5, "-1,234.5"},
      {-0.004, "0"},
      {0.1 + 0.2, "0.3"},
      // Halfway on the exact value: these doubles are exactly x.xx5.
      {0.125, "0.13"},
      {0.375, "0.38"},
      {2.625, "2.63"},
      {-0.125, "-0.13"},
      {1234567.875, "1,234,567.88"},
      // Not exactly halfway: 1.005 is held as 1.00499999999999989...
      {1.005, "1"},
      {0.005, "0.01"},  // held as 0.005000000000000000104...
      {-0.005, "-0.01"},
      {12, "12"},
      {123, "123"},
      {1234, "1,234"},
      {12345.6, "12,345.6"},
      {123456.78, "123,456.78"},
      {0.5, "0.5"},
      {1e20, "100,000,000,000,000,000,000"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), u(c.expected)) << c.value;
}

// A figure that is not finite (a sum of server figures that overflowed) shows
// as "—" wherever a figure is written, never as inf, nan or a false 0; a
// finite server figure, however large, is written out in full.
TEST(FormatNumber, NonFiniteFiguresShowADashAndHugeOnesInFull) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The sign is dropped along with the figure: minus infinity gets no "-", while the currency
  // symbol keeps its place beside the dash.
  for (const double value : {inf, -inf, nan, -nan}) {
    EXPECT_EQ(formatNumber(value), notAFigureText()) << value;
    EXPECT_EQ(formatMoney(AppCurrency::usd, value), u("$—")) << value;
    EXPECT_EQ(formatMoney(AppCurrency::syp, value), u("— ل.س")) << value;
    EXPECT_EQ(formatForInput(value), notAFigureText()) << value;
  }
  EXPECT_EQ(notAFigureText(), u("—"));

  const QString huge = formatNumber(1e300);
  // Only the leading digits are compared, because the double nearest to 1e300 is not exactly that
  // power of ten and differs further down.
  EXPECT_TRUE(huge.startsWith(u("1,000,000,000,000,000,0"))) << huge.toStdString();
  // 1e300 has 301 digits: one leading digit and 100 groups of three, each with a comma before it.
  EXPECT_EQ(huge.count(u','), 100);
  EXPECT_EQ(huge.size(), 301 + 100);
  EXPECT_EQ(formatNumber(-1e300), u("-") + huge);
  const QString largest = formatMoney(AppCurrency::usd, std::numeric_limits<double>::max());
  EXPECT_TRUE(largest.startsWith(u("$179,769,313,486,231,57"))) << largest.toStdString();
  EXPECT_FALSE(largest.contains(u("inf")));
  EXPECT_EQ(formatNumber(10000000000000), u("10,000,000,000,000"));
  // Doubles near 1e13 lie about 0.002 apart, so the hundredths can still be told apart and must
  // not be lost.
  EXPECT_EQ(formatNumber(10000000000000.01), u("10,000,000,000,000.01"));
}

// The dollar sign stands directly before the digits and after the minus; the Syrian symbol follows
// after a space. The minus depends on the rounded figure, so -0.001 gives "$0".
TEST(FormatMoney, SignComesFirstAndTheSymbolByCurrency) {
  const struct {
    AppCurrency currency;
    double value;
    const char* expected;
  } cases[] = {
      {AppCurrency::usd, -5, "-$5"},
      {AppCurrency::syp, 2500, "2,500 ل.س"},
      {AppCurrency::usd, -0.001, "$0"},
      {AppCurrency::usd, 1234.5, "$1,234.5"},
      {AppCurrency::syp, -1500000, "-1,500,000 ل.س"},
      {AppCurrency::syp, 0, "0 ل.س"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatMoney(c.currency, c.value), u(c.expected)) << c.expected;
}

// A missing value leaves the field empty, while a present one is grouped like a displayed number.
TEST(FormatForInput, EmptyForNoValue) {
  EXPECT_EQ(formatForInput(std::nullopt), QString());
  EXPECT_EQ(formatForInput(1234.5), u("1,234.5"));
  EXPECT_EQ(formatForInput(-3), u("-3"));
}

// Commas, plain spaces and the Arabic separators are accepted, and both sets of Arabic digits are
// converted. The range is judged on the complete number, not on the exponent alone:
// "123456789e301" is about 1.2e309 and exceeds the largest double, about 1.8e308, and
// "0.000000001e318" is 1e309 and does too, but "0.0000e999" is simply 0.
TEST(ParseNumber, Table) {
  const struct {
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {"١٬٢٣٤٫٥", 1234.5},
      {"  1,234.50  ", 1234.5},
      {"۱۲", 12},
      {"1 000", 1000},
      {"-5", -5},
      {"+5", 5},
      {".5", 0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"1E-2", 0.01},
      {"2.5e+2", 250},
      {"\t 42 \n", 42},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12a", std::nullopt},
      {".", std::nullopt},
      {"-", std::nullopt},
      {"e3", std::nullopt},
      {"1e", std::nullopt},
      {"0x10", std::nullopt},
      {"--5", std::nullopt},
      {"5-", std::nullopt},
      // Non-finite numbers are unreadable.
      {"inf", std::nullopt},
      {"Infinity", std::nullopt},
      {"-Infinity", std::nullopt},
      {"nan", std::nullopt},
      {"NaN", std::nullopt},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"123456789e301", std::nullopt},
      {"0.000000001e318", std::nullopt},
      // Too small to hold is zero, not unreadable.
      {"1e-400", 0.0},
      {"0.0000e999", 0.0},
      // A blank other than the plain space is not a separator.
      {"1\u00a0000", std::nullopt},
      // A character outside the basic plane counts once and is unreadable.
      {"5\U0001D7D8", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto result = parseNumber(u(c.text));
    // Compares optionals, so an unreadable text does not pass for a 0.
    EXPECT_EQ(result, c.expected) << "text: " << c.text;
  }
}

TEST(ParseNumber, RoundTripsFormattedNumbers) {
  // Values with at most two decimals, since formatNumber rounds the rest away: 1.234 would come
  // back as 1.23.
  for (double value : {0.0, 1.5, -1234.57, 1000000.0, 0.01}) {
    EXPECT_EQ(parseNumber(formatNumber(value)), value) << value;
  }
}

// Only numbers and readable strings count. A boolean is not taken as 1 or 0 by its value, and an
// array holding a single number is not unwrapped; both give 0. Strings may carry commas and outer
// blanks, as in "1,234.5".
TEST(CoerceNumber, Table) {
  QJsonObject object{{"a", 1}};
  const struct {
    QJsonValue value;
    double expected;
  } cases[] = {
      {QJsonValue(u("1,234.5")), 1234.5},
      {QJsonValue(QJsonValue::Null), 0},
      {QJsonValue(QJsonValue::Undefined), 0},
      {QJsonValue(u("abc")), 0},
      {QJsonValue(true), 0},
      {QJsonValue(false), 0},
      {QJsonValue(7), 7},
      {QJsonValue(-2.25), -2.25},
      {QJsonValue(u("  12.5 ")), 12.5},
      {QJsonValue(u("")), 0},
      {QJsonValue(object), 0},
      {QJsonValue(QJsonArray{1}), 0},
      // Arabic-Indic digits are not converted on the wire.
      {QJsonValue(u("١٢")), 0},
      {QJsonValue(u("inf")), 0},
      {QJsonValue(u("NaN")), 0},
      {QJsonValue(u("1e400")), 0},
      {QJsonValue(std::numeric_limits<double>::infinity()), 0},
      {QJsonValue(std::numeric_limits<double>::quiet_NaN()), 0},
      // Beyond the entry bound, a server's figure is read as it comes.
      {QJsonValue(1e300), 1e300},
      {QJsonValue(u("1e300")), 1e300},
      {QJsonValue(std::numeric_limits<double>::max()), std::numeric_limits<double>::max()},
  };
  int row = 0;
  for (const auto& c : cases) EXPECT_EQ(coerceNumber(c.value), c.expected) << "row " << row++;
}

// In an object each currency is read by itself: an absent, null or unreadable one is 0 and other
// keys are ignored. A bare number or numeric string counts as usd, so "25" gives {25, 0}. An array
// gives zeros even if it holds numbers.
TEST(ParseDualWireAmount, Table) {
  // The brackets let bare values such as 25 or null be parsed as a document; the value is then
  // taken out of the array.
  const auto json = [](const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
  };
  const struct {
    const char* wire;
    DualWireAmount expected;
  } cases[] = {
      {R"({"usd": 10})", {10, 0}},
      {R"({"usd": "1,250.5", "syp": 300})", {1250.5, 300}},
      {R"({"syp": 5})", {0, 5}},
      {R"({"usd": "abc"})", {0, 0}},
      {R"({"usd": null, "syp": "7", "other": 9})", {0, 7}},
      {"25", {25, 0}},
      {R"("25")", {25, 0}},
      {"null", {0, 0}},
      {"true", {0, 0}},
      {"[1, 2]", {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDualWireAmount(json(c.wire)), c.expected) << c.wire;
  // Undefined is what QJsonObject returns for an absent key. No JSON text can express it, so it
  // has no row in the table.
  EXPECT_EQ(parseDualWireAmount(QJsonValue(QJsonValue::Undefined)), (DualWireAmount{0, 0}));
}

// Works on text that is still being typed, so it regroups characters instead of parsing and
// rounding: "5." keeps its point, "1234.5678" its four decimals and "0001" its zeros, as "0,001".
// A letter is dropped, so "12a34" becomes "1,234".
TEST(FormatInputNumberText, Table) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"-", "-"},
      {".", "."},
      {"1234", "1,234"},
      {"1234.5678", "1,234.5678"},
      {"5.", "5."},
      {".5", ".5"},
      {"1,234", "1,234"},
      {"12a34", "1,234"},
      {"-1234", "-1,234"},
      {"1234567", "1,234,567"},
      {"0001", "0,001"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatInputNumberText(u(c.text)), u(c.expected)) << c.text;
}
