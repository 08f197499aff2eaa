#include "core/utils/date_format.h"

#include <QRegularExpression>

#include <cstdlib>

namespace korvane {

namespace {

QString padded(long long number, int width) {
  const QString digits = QString::number(std::llabs(number)).rightJustified(width, QLatin1Char('0'));
  return number < 0 ? QLatin1Char('-') + digits : digits;
}

// Qt's calendar has no year 0 (1 BC is -1); ISO 8601 texts count years
// astronomically (1 BC is 0).
int isoYearOf(const QDate& date) { return date.year() < 0 ? date.year() + 1 : date.year(); }
int qtYearOf(long long isoYear) { return static_cast<int>(isoYear <= 0 ? isoYear - 1 : isoYear); }

// Stored times come back in UTC; what is shown is the local date and time.
QDateTime shownTime(const QDateTime& value) { return value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime(); }

}  // namespace

QString formatDate(const QDateTime& value) {
  const QDate date = shownTime(value).date();
  return padded(isoYearOf(date), 4) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-') +
         padded(date.day(), 2);
}

QString formatTime(const QDateTime& value) {
  const QTime time = shownTime(value).time();
  return padded(time.hour(), 2) + QLatin1Char(':') + padded(time.minute(), 2);
}

QString today(const Clock& clock) { return formatDate(clock.now()); }

std::optional<QDateTime> parseDate(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;

  // ISO 8601 as the date-time readers of the platform accept it: the date
  // with or without hyphens, an optional time after a blank or "T", and an
  // optional zone designator after the time.
  static const QRegularExpression kIsoDateTime(
      QStringLiteral("^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
                     "(?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
                     "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
  const QRegularExpressionMatch match = kIsoDateTime.match(trimmed);
  if (!match.hasMatch()) return std::nullopt;

  const auto number = [&](int group) { return match.captured(group).toLongLong(); };
  const QDate date(qtYearOf(number(1)), static_cast<int>(number(2)), static_cast<int>(number(3)));
  // A day or time that does not exist (2024-02-30, 25:00) is refused rather
  // than rolled over into another day.
  if (!date.isValid()) return std::nullopt;
  const int hour = match.hasCaptured(4) ? static_cast<int>(number(4)) : 0;
  const int minute = match.hasCaptured(5) ? static_cast<int>(number(5)) : 0;
  const int second = match.hasCaptured(6) ? static_cast<int>(number(6)) : 0;
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

  QDate day = date;
  if (match.hasCaptured(8)) {
    // The calendar day of that instant in UTC.
    long long offsetSeconds = 0;
    if (match.hasCaptured(9)) {
      offsetSeconds = number(10) * 3600 + (match.hasCaptured(11) ? number(11) : 0) * 60;
      if (match.captured(9) == QLatin1String("-")) offsetSeconds = -offsetSeconds;
    }
    const QDateTime utc(date, QTime(hour, minute, second), Qt::UTC);
    day = utc.addSecs(-offsetSeconds).date();
  }
  return QDateTime(day, QTime(12, 0), Qt::LocalTime);
}

const QDateTime& minSelectableDate() {
  static const QDateTime kMin(QDate(2020, 1, 1), QTime(0, 0), Qt::LocalTime);
  return kMin;
}

const QDateTime& maxSelectableDate() {
  static const QDateTime kMax(QDate(2100, 1, 1), QTime(0, 0), Qt::LocalTime);
  return kMax;
}

}  // namespace korvane
