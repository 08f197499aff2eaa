/*
 * Checks the form field validators, which return nullopt for accepted text or the message to show.
 * Text passes through ordered checks: blank, readable as a finite number, sign where required,
 * then the entry bound, and the first failed one decides the message. The bound is shared by
 * single values and by the line total, where quantity and price are multiplied first. Expected
 * messages are written out in full, so a change of wording fails here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

#include "core/utils/amount_bound.h"
#include "core/utils/validators.h"
#include "qt_printers.h"

using namespace korvane;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
const char* kRequired = "هذا الحقل مطلوب";
const char* kInvalid = "قيمة غير صحيحة";
const char* kNotPositive = "يجب ان تكون أكبر من صفر";
}  // namespace

// Blank means nothing but whitespace, so tabs and newlines count as no entry. A caller's own
// message replaces the default text and leaves the rule itself unchanged.
TEST(Validators, RequiredField) {
  EXPECT_EQ(requiredField(u("x")), std::nullopt);
  EXPECT_EQ(requiredField(u("  نص ")), std::nullopt);
  EXPECT_EQ(requiredField(u("")), u(kRequired));
  EXPECT_EQ(requiredField(u(" \t\n")), u(kRequired));
  EXPECT_EQ(requiredField(std::nullopt), u(kRequired));
  EXPECT_EQ(requiredField(std::nullopt, u("اختر العملة")), u("اختر العملة"));
  EXPECT_EQ(requiredField(u("دولار"), u("اختر العملة")), std::nullopt);
}

TEST(Validators, NumberValidatorsTable) {
  using Validator = std::function<FieldError(const QString&)>;
  // Empty text is accepted by the first validator and refused by the other two, and zero separates
  // the last from them. Extreme exponents differ as well: 1e400 overflows a double and is invalid,
  // while 1e-400 underflows to 0 and is refused as not positive.
  const Validator valid = validNumber;
  const Validator required = requiredNumber;
  const Validator positive = positiveNumber;
  const struct {
    const char* name;
    Validator validator;
    const char* text;
    const char* expected;  // nullptr: accepted
  } cases[] = {
      {"valid", valid, "", nullptr},
      {"valid", valid, "   ", nullptr},
      {"valid", valid, "12.5", nullptr},
      {"valid", valid, "-3", nullptr},
      {"valid", valid, "0", nullptr},
      {"valid", valid, "١٬٢٣٤", nullptr},
      {"valid", valid, "abc", kInvalid},
      {"valid", valid, "1.2.3", kInvalid},
      {"valid", valid, "inf", kInvalid},
      {"valid", valid, "nan", kInvalid},
      {"valid", valid, "1e400", kInvalid},
      {"required", required, "", kRequired},
      {"required", required, "  ", kRequired},
      {"required", required, "0", nullptr},
      {"required", required, "-7.5", nullptr},
      {"required", required, "x", kInvalid},
      {"required", required, "Infinity", kInvalid},
      {"positive", positive, "", kRequired},
      {"positive", positive, " ", kRequired},
      {"positive", positive, "0", kNotPositive},
      {"positive", positive, "-0", kNotPositive},
      {"positive", positive, "-5", kNotPositive},
      {"positive", positive, "1e-400", kNotPositive},
      {"positive", positive, "٥", nullptr},
      {"positive", positive, "0.01", nullptr},
      {"positive", positive, "a", kInvalid},
      {"positive", positive, "inf", kInvalid},
      {"positive", positive, "NaN", kInvalid},
      {"positive", positive, "1e400", kInvalid},
  };
  for (const auto& c : cases) {
    const FieldError expected = c.expected ? FieldError(u(c.expected)) : std::nullopt;
    EXPECT_EQ(c.validator(u(c.text)), expected) << c.name << " of \"" << c.text << '"';
  }
}

// The entry bound: 10,000,000,000,000 in either direction is accepted, a cent
// beyond it and a typing slip such as 10^20 are refused with one message for
// amounts and an analogous one for quantities.
TEST(Validators, NumbersBeyondTheEntryBoundAreRefused) {
  // At 1e13 neighbouring doubles lie about 0.002 apart, so a cent beyond the bound is still a
  // distinct value and 10000000000000.01 can be refused.
  EXPECT_EQ(kMaxEnteredValue, 1e13);
  const QString amount = amountTooLargeMessage();
  const QString quantity = quantityTooLargeMessage();
  EXPECT_EQ(amount, u("المبلغ أكبر من الحد المسموح به (10,000,000,000,000)"));
  EXPECT_EQ(quantity, u("الكمية أكبر من الحد المسموح به (10,000,000,000,000)"));
  EXPECT_EQ(lineTotalTooLargeMessage(),
            u("إجمالي البند (الكمية × السعر) أكبر من الحد المسموح به (10,000,000,000,000)"));

  using Validator = std::function<FieldError(const QString&)>;
  const struct {
    const char* name;
    Validator validator;
    QString tooLarge;
  } validators[] = {{"valid", validNumber, amount},
                    {"quantity", validQuantity, quantity},
                    {"required", requiredNumber, amount},
                    {"positive", positiveNumber, amount}};
  // The numeric value decides, not the length or spelling: grouped and Arabic digits for the bound
  // itself pass. 1e300 is still finite, so it gets the bound's message rather than the invalid one
  // that 1e400 gets.
  const struct {
    const char* text;
    bool refused;
  } texts[] = {
      {"10000000000000", false}, {"10,000,000,000,000", false},   {"9999999999999.99", false},
      {"١٠٠٠٠٠٠٠٠٠٠٠٠٠", false}, {"10000000000000.01", true},     {"10,000,000,000,000.01", true},
      {"10000000000001", true},  {"100000000000000000000", true}, {"1e20", true},
      {"1e300", true},
  };
  for (const auto& v : validators) {
    for (const auto& t : texts) {
      const FieldError expected = t.refused ? FieldError(v.tooLarge) : std::nullopt;
      EXPECT_EQ(v.validator(u(t.text)), expected) << v.name << " of \"" << t.text << '"';
    }
  }
  // Negative values beyond the bound, where a field takes negatives.
  EXPECT_EQ(validNumber(u("-10000000000000")), std::nullopt);
  EXPECT_EQ(validNumber(u("-10000000000000.01")), amount);
  EXPECT_EQ(validQuantity(u("-1e20")), quantity);
  EXPECT_EQ(requiredNumber(u("-1e20")), amount);
  // The rules before the bound keep their own messages.
  EXPECT_EQ(positiveNumber(u("-1e20")), u(kNotPositive));
  EXPECT_EQ(validQuantity(u("x")), u(kInvalid));
  EXPECT_EQ(validQuantity(u("")), std::nullopt);
  // NaN compares false with every number, so a check written as "greater than the bound" would let
  // it through; the answer for it must be false.
  EXPECT_EQ(withinEnteredBound(std::numeric_limits<double>::quiet_NaN()), false);
  EXPECT_EQ(withinEnteredBound(std::numeric_limits<double>::infinity()), false);
}

TEST(Validators, ALineTotalBeyondTheBoundIsRefused) {
  const QString total = lineTotalTooLargeMessage();
  // The product is judged: 2 x 5e12 is exactly 1e13 and passes, 2 x (5e12 + 0.01) is 1e13 + 0.02
  // and is refused. With one factor missing there is no total yet, so even 1e20 beside it brings
  // no message here.
  const struct {
    std::optional<double> quantity;
    std::optional<double> price;
    FieldError expected;
  } cases[] = {
      {2, 5e12, std::nullopt},
      {-2, 5e12, std::nullopt},
      {2, 5e12 + 0.01, total},
      {-2, 5e12 + 0.01, total},
      {1e10, 1e10, total},
      {1e13, 1e13, total},
      {std::nullopt, 1e20, std::nullopt},
      {1e20, std::nullopt, std::nullopt},
      {0, 1e13, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(boundedLineTotal(c.quantity, c.price), c.expected)
        << c.quantity.value_or(-1) << " x " << c.price.value_or(-1);
  }
}
