#include "core/utils/number_input_formatter.h"

#include <QList>

#include <algorithm>

#include "core/utils/number_format.h"

namespace korvane {

namespace {

// Position in the formatted text just after its k-th character that is not
// a ",", or its end when it has fewer.
int offsetAfterKept(const QString& formatted, int k) {
  if (k < 1) return 0;
  int seen = 0;
  for (int i = 0; i < formatted.size(); ++i) {
    if (formatted[i] == QLatin1Char(',')) continue;
    if (++seen == k) return i + 1;
  }
  return static_cast<int>(formatted.size());
}

}  // namespace

TextEditValue ThousandsSeparatorFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                            const TextEditValue& newValue) {
  const QString& input = newValue.text;
  // A field filled from a stored negative amount starts with "-"; dropping it
  // on the first keystroke would silently flip the sign of the amount.
  const bool keepLeadingMinus = oldValue.text.startsWith(QLatin1Char('-')) && input.startsWith(QLatin1Char('-'));

  QString clean;
  clean.reserve(input.size());
  QList<int> counts;  // length of clean after each input code unit
  counts.reserve(input.size());
  bool hasPoint = false;
  for (int i = 0; i < input.size(); ++i) {
    const char16_t u = input[i].unicode();
    if (u >= u'0' && u <= u'9') {
      clean.append(input[i]);
    } else if (u >= 0x0660 && u <= 0x0669) {
      clean.append(QLatin1Char(static_cast<char>('0' + (u - 0x0660))));
    } else if (u >= 0x06F0 && u <= 0x06F9) {
      clean.append(QLatin1Char(static_cast<char>('0' + (u - 0x06F0))));
    } else if ((u == u'.' || u == 0x066B) && !hasPoint) {
      // The Arabic decimal separator is a point too: dropping it would turn
      // 5٫5 into 55, an amount ten times what was typed.
      hasPoint = true;
      clean.append(QLatin1Char('.'));
    } else if (u == u'-' && i == 0 && keepLeadingMinus) {
      clean.append(QLatin1Char('-'));
    }
    counts.append(static_cast<int>(clean.size()));
  }

  const QString formatted = formatInputNumberText(clean);
  if (formatted == input) return newValue;

  if (newValue.selectionBase < 0 || newValue.selectionExtent < 0) {
    return TextEditValue::collapsed(formatted, static_cast<int>(formatted.size()));
  }
  const auto mapOffset = [&](int offset) {
    offset = std::clamp(offset, 0, static_cast<int>(input.size()));
    const int k = offset == 0 ? 0 : counts[offset - 1];
    return offsetAfterKept(formatted, k);
  };
  return {formatted, mapOffset(newValue.selectionBase), mapOffset(newValue.selectionExtent)};
}

}  // namespace korvane
