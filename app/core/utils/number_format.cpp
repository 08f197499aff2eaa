#include "core/utils/number_format.h"

#include <QJsonObject>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace korvane {

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digits of a double in fixed notation with the given decimals, rounded
// half to even on the exact value (what to_chars guarantees).
std::string fixedDigits(double magnitude, int decimals) {
  std::array<char, 400> buffer{};
  auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
}

// Adds one unit in the last place of a non-negative fixed-point text.
std::string incrementLastDigit(std::string text) {
  int i = static_cast<int>(text.size()) - 1;
  for (; i >= 0; --i) {
    if (text[i] == '.') continue;
    if (text[i] == '9') {
      text[i] = '0';
      continue;
    }
    ++text[i];
    return text;
  }
  return "1" + text;
}

// The magnitude with exactly two decimals, halfway cases upward. A double is
// exactly halfway between two hundredths only when 8 × value is an odd
// integer (x.125, x.375, x.625, x.875); those are the cases where the
// half-to-even rounding of to_chars differs, so they are rounded up by hand.
std::string twoDecimalsHalfUp(double magnitude) {
  const double eighths = magnitude * 8;  // exact: a power-of-two scaling
  if (std::isfinite(eighths) && eighths < 9007199254740992.0 && std::floor(eighths) == eighths &&
      std::fmod(eighths, 2.0) == 1.0) {
    std::string exact = fixedDigits(magnitude, 3);  // exact for these values, ends in '5'
    exact.pop_back();
    return incrementLastDigit(exact);
  }
  return fixedDigits(magnitude, 2);
}

// Checks the grammar [+-]? (digits ("." digits?)? | "." digits) ([eE] [+-]? digits)?
// and converts. Out of range is none for overflow and zero for underflow.
std::optional<double> parseDecimalLiteral(const QString& text) {
  const int n = static_cast<int>(text.size());
  int i = 0;
  bool negative = false;
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  const int mantissaStart = i;
  int intDigits = 0;
  while (i < n && isAsciiDigit(text[i])) {
    ++i;
    ++intDigits;
  }
  int fracDigits = 0;
  if (i < n && text[i] == QLatin1Char('.')) {
    ++i;
    while (i < n && isAsciiDigit(text[i])) {
      ++i;
      ++fracDigits;
    }
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  const int mantissaEnd = i;
  long long exponent = 0;
  if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
      negativeExponent = text[i] == QLatin1Char('-');
      ++i;
    }
    int expDigits = 0;
    while (i < n && isAsciiDigit(text[i])) {
      if (exponent < 1000000000LL) exponent = exponent * 10 + (text[i].unicode() - '0');
      ++i;
      ++expDigits;
    }
    if (expDigits == 0) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return std::nullopt;

  // Everything checked is ASCII, so Latin-1 is the same text.
  const QByteArray ascii = text.mid(mantissaStart).toLatin1();
  double value = 0;
  const auto result = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Decimal order of the first significant digit decides between a value
    // too large (unreadable) and one too small to hold (zero).
    long long order = exponent;
    bool found = false;
    int position = 0;
    for (int k = mantissaStart; k < mantissaEnd; ++k) {
      const QChar c = text[k];
      if (c == QLatin1Char('.')) continue;
      if (!found && c != QLatin1Char('0')) {
        found = true;
        order += (position < intDigits) ? (intDigits - position) : -(position - intDigits);
      }
      ++position;
    }
    if (found && order > 0) return std::nullopt;
    return negative ? -0.0 : 0.0;
  }
  if (result.ec != std::errc() || result.ptr != ascii.constData() + ascii.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

QString groupThousands(const QString& digits) {
  QString out;
  out.reserve(digits.size() + digits.size() / 3);
  const int n = static_cast<int>(digits.size());
  int i = 0;
  while (i < n) {
    if (!isAsciiDigit(digits[i])) {
      out.append(digits[i]);
      ++i;
      continue;
    }
    int end = i;
    while (end < n && isAsciiDigit(digits[end])) ++end;
    for (int k = i; k < end; ++k) {
      const int remaining = end - k;
      if (k > i && remaining % 3 == 0) out.append(QLatin1Char(','));
      out.append(digits[k]);
    }
    i = end;
  }
  return out;
}

QString notAFigureText() { return QStringLiteral("—"); }

QString formatNumber(double value) {
  if (!std::isfinite(value)) return notAFigureText();
  const bool negative = value < 0;
  const double magnitude = value == 0 ? 0.0 : std::fabs(value);

  std::string fixed = twoDecimalsHalfUp(magnitude);
  if (fixed.find('.') != std::string::npos) {
    while (!fixed.empty() && fixed.back() == '0') fixed.pop_back();
    if (!fixed.empty() && fixed.back() == '.') fixed.pop_back();
  }
  const auto point = fixed.find('.');
  const QString integerDigits = QString::fromLatin1(fixed.substr(0, point));
  QString text = groupThousands(integerDigits);
  if (point != std::string::npos) text += QLatin1Char('.') + QString::fromLatin1(fixed.substr(point + 1));
  if (negative && text != QLatin1String("0")) text.prepend(QLatin1Char('-'));
  return text;
}

QString formatMoney(AppCurrency currency, double value) {
  QString text = formatNumber(value);
  QString sign;
  if (text.startsWith(QLatin1Char('-'))) {
    sign = QStringLiteral("-");
    text.remove(0, 1);
  }
  if (currency == AppCurrency::usd) return sign + QStringLiteral("$") + text;
  return sign + text + QLatin1Char(' ') + currency.symbol();
}

QString formatForInput(std::optional<double> value) {
  if (!value) return QString();
  return formatNumber(*value);
}

std::optional<double> parseNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  QString mapped;
  mapped.reserve(trimmed.size());
  for (const QChar c : trimmed) {
    const char16_t u = c.unicode();
    if (u >= 0x0660 && u <= 0x0669) {
      mapped.append(QLatin1Char(static_cast<char>('0' + (u - 0x0660))));
    } else if (u >= 0x06F0 && u <= 0x06F9) {
      mapped.append(QLatin1Char(static_cast<char>('0' + (u - 0x06F0))));
    } else if (u == 0x066B) {
      mapped.append(QLatin1Char('.'));
    } else if (u == u',' || u == 0x066C || u == u' ') {
      continue;
    } else {
      // Anything else, surrogate halves included, passes on and fails the
      // grammar below; none of the mapped characters is a surrogate.
      mapped.append(c);
    }
  }
  return parseDecimalLiteral(mapped);
}

double coerceNumber(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Double: {
      const double number = value.toDouble();
      return std::isfinite(number) ? number : 0.0;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return 0.0;
    case QJsonValue::String: {
      QString text = value.toString();
      text.remove(QLatin1Char(','));
      return parseDecimalLiteral(text.trimmed()).value_or(0.0);
    }
    default:
      // true, false, arrays and objects have no numeric text.
      return 0.0;
  }
}

int coerceCount(const QJsonValue& value) {
  const double whole = std::trunc(coerceNumber(value));
  if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}

DualWireAmount parseDualWireAmount(const QJsonValue& value) {
  if (value.isObject()) {
    const QJsonObject object = value.toObject();
    return {coerceNumber(object.value(QLatin1String("usd"))), coerceNumber(object.value(QLatin1String("syp")))};
  }
  if (value.isNull() || value.isUndefined()) return {};
  return {coerceNumber(value), 0.0};
}

QString formatInputNumberText(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (const QChar c : text) {
    if (isAsciiDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('-')) kept.append(c);
  }
  if (kept.isEmpty() || kept == QLatin1String("-") || kept == QLatin1String(".")) return kept;
  const qsizetype point = kept.indexOf(QLatin1Char('.'));
  if (point < 0) return groupThousands(kept);
  return groupThousands(kept.left(point)) + kept.mid(point);
}

}  // namespace korvane
