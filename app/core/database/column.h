#pragma once

// The vocabulary of table declarations: column kinds, the declaration of one
// column, the three states of a companion field and the values bound to SQL.

#include <QDateTime>
#include <QString>

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvane {

enum class ColumnKind { text, real, integer, boolean, dateTime };
enum class Nullability { notNull, nullable };

// One column as declared: the single source of the DDL, the row and companion
// fields, the reader and the write validation.
struct ColumnSpec {
  const char* fieldName = nullptr;
  const char* sqlName = nullptr;
  ColumnKind kind = ColumnKind::text;
  bool nullable = false;
  const char* defaultSql = nullptr;  // an SQL literal, or none
  const char* constraint = nullptr;  // written after the column in the table statement
  bool lengthRule = false;           // text of 1 to 200 UTF-16 code units
  bool autoIncrement = false;        // assigned by SQLite

  // NOT NULL without a default: an insert must give it.
  constexpr bool requiredOnInsert() const { return !nullable && defaultSql == nullptr && !autoIncrement; }
};

constexpr const char* sqlTypeName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::text:
      return "TEXT";
    case ColumnKind::real:
      return "REAL";
    case ColumnKind::integer:
    case ColumnKind::boolean:
    case ColumnKind::dateTime:
      return "INTEGER";
  }
  return "TEXT";
}

template <ColumnKind K>
struct KindType;
template <>
struct KindType<ColumnKind::text> {
  using type = QString;
};
template <>
struct KindType<ColumnKind::real> {
  using type = double;
};
template <>
struct KindType<ColumnKind::integer> {
  using type = qint64;
};
template <>
struct KindType<ColumnKind::boolean> {
  using type = bool;
};
template <>
struct KindType<ColumnKind::dateTime> {
  using type = QDateTime;
};

template <ColumnKind K>
using ValueType = typename KindType<K>::type;

// The field type of a row record: nullable columns may be absent.
template <ColumnKind K, Nullability N>
using FieldType = std::conditional_t<N == Nullability::nullable, std::optional<ValueType<K>>, ValueType<K>>;

// A value as bound to SQL: NULL, INTEGER, REAL or TEXT.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

// Times are stored as whole seconds since the epoch; the part below a second
// is dropped. They are read back in UTC: a local time asks the C library for
// the zone on every conversion and comparison, which dominates reading and
// sorting long lists. Only what is shown turns local (formatDate, formatTime).
inline qint64 toStoredSeconds(const QDateTime& t) { return t.toSecsSinceEpoch(); }
inline QDateTime fromStoredSeconds(qint64 s) { return QDateTime::fromSecsSinceEpoch(s, Qt::UTC); }

inline SqlValue toSqlValue(const QString& v) { return v; }
inline SqlValue toSqlValue(double v) { return v; }
inline SqlValue toSqlValue(qint64 v) { return v; }
inline SqlValue toSqlValue(bool v) { return qint64(v ? 1 : 0); }
inline SqlValue toSqlValue(const QDateTime& v) { return toStoredSeconds(v); }

// Plain text forms of values, without locale (used by toString of rows and
// companions, never shown to the user).
inline QString plainText(const QString& v) { return v; }
inline QString plainText(qint64 v) { return QString::number(v); }
inline QString plainText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString plainText(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  QString s = QString::fromLatin1(buf, ec == std::errc() ? int(end - buf) : 0);
  // A whole number still reads as a real ("0.0", not "0").
  if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n') && !s.contains(u'i')) s += QStringLiteral(".0");
  return s;
}
// In local time, as the value was always printed.
inline QString plainText(const QDateTime& v) { return v.toLocalTime().toString(Qt::ISODateWithMs); }
template <typename T>
QString plainText(const std::optional<T>& v) {
  return v ? plainText(*v) : QStringLiteral("null");
}

// One field of a companion: absent (not written), present with a value, or
// present with NULL.
template <typename T>
class Value {
 public:
  Value() = default;
  Value(std::nullopt_t) : m_state(State::null) {}  // NOLINT
  template <typename U>
  requires(std::constructible_from<T, U&&> && !std::same_as<std::remove_cvref_t<U>, Value> &&
           !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> &&
           !std::same_as<std::remove_cvref_t<U>, std::optional<T>>) Value(U&& v)
      : m_state(State::value), m_value(std::forward<U>(v)) {}  // NOLINT
  // An optional entity value: present with it, or present with NULL.
  Value(const std::optional<T>& v) : m_state(v ? State::value : State::null), m_value(v.value_or(T{})) {}  // NOLINT

  static Value absent() { return Value(); }
  static Value null() { return Value(std::nullopt); }

  bool isPresent() const { return m_state != State::absent; }
  bool isNull() const { return m_state == State::null; }
  bool hasValue() const { return m_state == State::value; }
  // The value of a present, non-NULL field.
  const T& value() const { return m_value; }
  std::optional<T> toOptional() const { return hasValue() ? std::optional<T>(m_value) : std::nullopt; }

  SqlValue toSql() const { return hasValue() ? toSqlValue(m_value) : SqlValue{}; }

  // "Value(…)" or "Value.absent()".
  QString toString() const {
    if (!isPresent()) return QStringLiteral("Value.absent()");
    return QStringLiteral("Value(") + (isNull() ? QStringLiteral("null") : plainText(m_value)) + u')';
  }

  bool operator==(const Value& other) const {
    if (m_state != other.m_state) return false;
    return m_state != State::value || sameStored(m_value, other.m_value);
  }

 private:
  enum class State : std::uint8_t { absent, value, null };
  // Two companions are equal when they would bind the same values.
  static bool sameStored(const T& a, const T& b) {
    if constexpr (std::same_as<T, QDateTime>) {
      return toStoredSeconds(a) == toStoredSeconds(b);
    } else {
      return a == b;
    }
  }
  State m_state = State::absent;
  T m_value{};
};

// An argument that an insert constructor must be given: there is no default
// constructor, so leaving it out of the designated initialisers does not compile.
template <typename T>
class Required {
 public:
  Required() = delete;
  template <typename U>
  requires(std::constructible_from<T, U&&> && !std::same_as<std::remove_cvref_t<U>, Required>) Required(U&& v)
      : m_value(std::forward<U>(v)) {}  // NOLINT
  const T& value() const { return m_value; }
  operator Value<T>() const { return Value<T>(m_value); }  // NOLINT

 private:
  T m_value;
};

}  // namespace korvane
