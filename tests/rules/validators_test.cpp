#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/utils/validators.h"
#include "qt_printers.h"

using namespace korvane;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
const char* kRequired = "هذا الحقل مطلوب";
const char* kInvalid = "قيمة غير صحيحة";
const char* kNotPositive = "يجب ان تكون أكبر من صفر";
}  // namespace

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
