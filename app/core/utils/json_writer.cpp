/*
 * Turns values into compact JSON text. The JsonText factories encode one value each, while the two
 * writers keep the encoded bytes in the order added and join them with commas and brackets when
 * asked for the text. A nested writer is rendered at the moment it is added, so changing it
 * afterwards does not alter the outer one. Stored values are joined as they are, with no further
 * check or escaping.
 */
#include "core/utils/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace korvane {
namespace {

// Works on UTF-8 bytes, not characters. The bytes of a multi-byte character are all 0x80 or above,
// so they match no case below and are copied unchanged.
QByteArray quoted(const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  QByteArray out;
  out.reserve(utf8.size() + 2);
  out.append('"');
  for (const char c : utf8) {
    // Where char is signed, a byte such as 0xC3 is negative; without this copy it would pass the
    // test for control characters below and index kHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (byte < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out.append("\\u00");
          out.append(kHex[byte >> 4]);
          out.append(kHex[byte & 0xF]);
        } else {
          out.append(c);
        }
    }
  }
  out.append('"');
  return out;
}

}  // namespace

JsonText JsonText::null() { return JsonText(QByteArrayLiteral("null")); }

JsonText JsonText::boolean(bool value) {
  return JsonText(value ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
}

JsonText JsonText::integer(std::int64_t value) { return JsonText(QByteArray::number(static_cast<qlonglong>(value))); }

JsonText JsonText::number(double value) {
  if (!std::isfinite(value)) throw std::domain_error("JSON has no form for a number that is not finite");
  // The shortest text that reads back as the same double; a whole number keeps ".0" so that it stays a
  // decimal on the wire (10.0 is written "10.0", not "10").
  // Plain decimals between 1e-6 and 1e21 (2000000.0, not "2e+06"), exponents beyond, as JavaScript writes them.
  char buffer[400];
  const double magnitude = std::fabs(value);
  const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
  const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
  QByteArray text(buffer, static_cast<qsizetype>(result.ptr - buffer));
  // The fixed form of 10.0 is "10", which becomes "10.0"; 1e21 comes out as "1e+21" and is left
  // alone, since ".0" after an exponent would not be valid JSON.
  if (!text.contains('.') && !text.contains('e')) text.append(".0");
  // Negative zero loses its sign. This has to follow the step above, which turns "-0" into "-0.0".
  if (text == "-0.0") text = "0.0";
  return JsonText(std::move(text));
}

JsonText JsonText::string(const QString& value) { return JsonText(quoted(value)); }

JsonText JsonText::fromQJson(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      return null();
    case QJsonValue::Bool:
      return boolean(value.toBool());
    case QJsonValue::Double: {
      const double d = value.toDouble();
      // Whole numbers come back without a decimal point, so 10.0 gives "10" here but "10.0" from
      // number(). Below 9.0e15 a double holds every whole number exactly, so the cast loses
      // nothing; 1e16 goes to number() instead.
      if (std::trunc(d) == d && std::fabs(d) < 9.0e15) return integer(static_cast<std::int64_t>(d));
      return number(d);
    }
    case QJsonValue::String:
      return string(value.toString());
    case QJsonValue::Array:
      return JsonText(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return JsonText(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  }
  return null();
}

// Keys are not compared: adding "a" twice writes both members, in the order they were added.
JsonObjectWriter& JsonObjectWriter::add(const QString& key, const JsonText& value) {
  m_members.emplace_back(key, value.text());
  return *this;
}

JsonObjectWriter& JsonObjectWriter::add(const QString& key, const std::optional<QString>& value) {
  return add(key, value ? JsonText::string(*value) : JsonText::null());
}

JsonObjectWriter& JsonObjectWriter::add(const QString& key, const std::optional<double>& value) {
  return add(key, value ? JsonText::number(*value) : JsonText::null());
}

JsonObjectWriter& JsonObjectWriter::add(const QString& key, const JsonObjectWriter& value) {
  return add(key, value.toJsonText());
}

JsonObjectWriter& JsonObjectWriter::add(const QString& key, const JsonArrayWriter& value) {
  return add(key, value.toJsonText());
}

JsonText JsonObjectWriter::toJsonText() const {
  QByteArray out("{");
  bool first = true;
  for (const auto& [key, text] : m_members) {
    if (!first) out.append(',');
    first = false;
    // Keys are kept raw and escaped only here, unlike the values, which were encoded when added.
    out.append(quoted(key));
    out.append(':');
    out.append(text);
  }
  out.append('}');
  return JsonText(std::move(out));
}

JsonArrayWriter& JsonArrayWriter::append(const JsonText& value) {
  m_items.push_back(value.text());
  return *this;
}

JsonText JsonArrayWriter::toJsonText() const {
  QByteArray out("[");
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (i) out.append(',');
    out.append(m_items[i]);
  }
  out.append(']');
  return JsonText(std::move(out));
}

}  // namespace korvane
