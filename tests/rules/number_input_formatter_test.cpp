#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "core/utils/number_input_formatter.h"
#include "qt_printers.h"

using namespace korvane;

namespace korvane {
void PrintTo(const TextEditValue& v, std::ostream* os) {
  *os << '"' << v.text.toStdString() << "\" [" << v.selectionBase << ", " << v.selectionExtent << ']';
}
}  // namespace korvane

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// What a text field hands the formatter when the user types at the caret
// (replacing the selection).
TextEditValue typed(const TextEditValue& before, const QString& input) {
  const int start = std::min(before.selectionBase, before.selectionExtent);
  const int end = std::max(before.selectionBase, before.selectionExtent);
  QString text = before.text;
  text.replace(start, end - start, input);
  return TextEditValue::collapsed(text, start + static_cast<int>(input.size()));
}

TextEditValue backspaced(const TextEditValue& before) {
  QString text = before.text;
  const int caret = before.selectionBase;
  text.remove(caret - 1, 1);
  return TextEditValue::collapsed(text, caret - 1);
}

TextEditValue type(const TextEditValue& before, const QString& input) {
  return ThousandsSeparatorFormatter::formatEditUpdate(before, typed(before, input));
}

TextEditValue typeAll(TextEditValue value, const QString& keys) {
  for (const QChar key : keys) value = type(value, QString(key));
  return value;
}

}  // namespace

TEST(NumberFieldFormatter, TypingRegroupsAndKeepsTheCaretAfterTheSameDigits) {
  const struct {
    TextEditValue start;
    const char* keys;
    TextEditValue expected;
  } cases[] = {
      {TextEditValue::collapsed("", 0), "1234", TextEditValue::collapsed("1,234", 5)},
      {TextEditValue::collapsed("", 0), "1234567.25", TextEditValue::collapsed("1,234,567.25", 12)},
      // A digit typed in the middle: the caret stays after it.
      {TextEditValue::collapsed("1,234", 1), "9", TextEditValue::collapsed("19,234", 2)},
      {TextEditValue::collapsed("123", 0), "4", TextEditValue::collapsed("4,123", 1)},
      // Hyphens and letters leave text and caret as they were.
      {TextEditValue::collapsed("12", 2), "-", TextEditValue::collapsed("12", 2)},
      // After the comma the caret comes back just before it: the same place between the digits.
      {TextEditValue::collapsed("1,234", 2), "a", TextEditValue::collapsed("1,234", 1)},
      {TextEditValue::collapsed("", 0), "-5", TextEditValue::collapsed("5", 1)},
      // Arabic-Indic and Extended Arabic-Indic digits become ASCII digits.
      {TextEditValue::collapsed("", 0), "١٢", TextEditValue::collapsed("12", 2)},
      {TextEditValue::collapsed("", 0), "۱۲۳۴", TextEditValue::collapsed("1,234", 5)},
      // A second point is ignored; the Arabic decimal separator is a point.
      {TextEditValue::collapsed("", 0), "5.5.", TextEditValue::collapsed("5.5", 3)},
      {TextEditValue::collapsed("", 0), "5٫5", TextEditValue::collapsed("5.5", 3)},
      {TextEditValue::collapsed("", 0), "١٢٣٤٫٥٫", TextEditValue::collapsed("1,234.5", 7)},
      // A point and a trailing point stay as typed, the fraction is not grouped.
      {TextEditValue::collapsed("", 0), ".5", TextEditValue::collapsed(".5", 2)},
      {TextEditValue::collapsed("", 0), "5.", TextEditValue::collapsed("5.", 2)},
      {TextEditValue::collapsed("", 0), "1.23456", TextEditValue::collapsed("1.23456", 7)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typeAll(c.start, u(c.keys)), c.expected) << c.start.text.toStdString() << " + " << c.keys;
  }
}

TEST(NumberFieldFormatter, DeletingTheCommaRestoresItWithTheCaretAfterTheFirstDigit) {
  const TextEditValue before = TextEditValue::collapsed("1,234", 2);
  EXPECT_EQ(ThousandsSeparatorFormatter::formatEditUpdate(before, backspaced(before)),
            TextEditValue::collapsed("1,234", 1));
}

TEST(NumberFieldFormatter, DeletingADigitRegroups) {
  const TextEditValue before = TextEditValue::collapsed("12,345", 6);
  EXPECT_EQ(ThousandsSeparatorFormatter::formatEditUpdate(before, backspaced(before)),
            TextEditValue::collapsed("1,234", 5));
}

TEST(NumberFieldFormatter, SelectionsAreRemappedEndByEnd) {
  const TextEditValue old = TextEditValue::collapsed("", 0);
  const struct {
    TextEditValue input;
    TextEditValue expected;
  } cases[] = {
      // No selection: caret at the end.
      {{"1234", -1, -1}, TextEditValue::collapsed("1,234", 5)},
      {{"1234", 2, -1}, TextEditValue::collapsed("1,234", 5)},
      // Base and extent map separately, also when the extent comes first.
      {{"123456", 1, 5}, {"123,456", 1, 6}},
      {{"123456", 5, 1}, {"123,456", 6, 1}},
      {{"123456", 0, 6}, {"123,456", 0, 7}},
      // Offsets beyond the text are clamped.
      {{"1234", 9, 9}, TextEditValue::collapsed("1,234", 5)},
      // Characters that are dropped map to the position after the last kept one.
      {{"12ab34", 4, 4}, TextEditValue::collapsed("1,234", 3)},
      {{"ab", 1, 2}, TextEditValue::collapsed("", 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThousandsSeparatorFormatter::formatEditUpdate(old, c.input), c.expected) << c.input.text.toStdString();
  }
}

TEST(NumberFieldFormatter, AlreadyFormattedTextIsReturnedUntouched) {
  const TextEditValue input{"1,234", 3, 1};
  EXPECT_EQ(ThousandsSeparatorFormatter::formatEditUpdate(TextEditValue::collapsed("1,23", 4), input), input);
}

// A stored negative amount is loaded into the field as "-1,234"; editing its
// digits must not drop the sign, while a minus typed by the user still is.
TEST(NumberFieldFormatter, AMinusLoadedAtTheStartStaysWhileNewOnesAreDropped) {
  const struct {
    TextEditValue start;
    const char* keys;
    TextEditValue expected;
  } cases[] = {
      {TextEditValue::collapsed("-1,234", 6), "5", TextEditValue::collapsed("-12,345", 7)},
      {TextEditValue::collapsed("-1,234", 1), "9", TextEditValue::collapsed("-91,234", 2)},
      {TextEditValue::collapsed("-5", 2), ".25", TextEditValue::collapsed("-5.25", 5)},
      // A second minus typed at the start or in the middle is dropped.
      {TextEditValue::collapsed("-5", 0), "-", TextEditValue::collapsed("-5", 1)},
      {TextEditValue::collapsed("-5", 2), "-", TextEditValue::collapsed("-5", 2)},
      // A minus typed into a positive number is dropped.
      {TextEditValue::collapsed("5", 0), "-", TextEditValue::collapsed("5", 0)},
      // Replacing the whole text removes the minus.
      {{"-1,234", 0, 6}, "7", TextEditValue::collapsed("7", 1)},
      // The minus alone stays until removed.
      {{"-5", 1, 2}, "3", TextEditValue::collapsed("-3", 2)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(typeAll(c.start, u(c.keys)), c.expected) << c.start.text.toStdString() << " + " << c.keys;
  }
  // Deleting the minus itself removes it for good.
  const TextEditValue negative = TextEditValue::collapsed("-1,234", 1);
  const TextEditValue removed = ThousandsSeparatorFormatter::formatEditUpdate(negative, backspaced(negative));
  EXPECT_EQ(removed, TextEditValue::collapsed("1,234", 0));
  EXPECT_EQ(type(removed, "-"), TextEditValue::collapsed("1,234", 0));
}
