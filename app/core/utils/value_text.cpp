/*
 * Turns numbers and date-times into fixed machine-readable texts, each function working from its
 * argument alone.
 */
#include "core/utils/value_text.h"

#include <charconv>

namespace korvane {

QString formatPayloadAmount(double value) {
  QString text = QString::number(value, 'f', 4);
  // Fixed formatting keeps the sign of a tiny negative: -0.00001 would otherwise read "-0.0000".
  if (text == QLatin1String("-0.0000")) text = QStringLiteral("0.0000");
  return text;
}

QString formatLocalIsoDateTime(const QDateTime& value) {
  return value.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

std::optional<QString> formatLocalIsoDateTime(const std::optional<QDateTime>& value) {
  if (!value) return std::nullopt;
  return formatLocalIsoDateTime(*value);
}

QString shortestDoubleText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  QString text = QString::fromLatin1(buffer, result.ec == std::errc() ? qsizetype(result.ptr - buffer) : 0);
  // Exponents such as "1e+20" already read as doubles, and the letters of "inf" and "nan" keep
  // ".0" off them.
  const bool plainWhole = !text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i');
  if (plainWhole) text += QStringLiteral(".0");
  return text;
}

}  // namespace korvane
