#include "core/sync/wire_time.h"

#include <QDate>
#include <QTime>

namespace korvane {

namespace {

// Reads an ISO 8601 text left to right; each read* step either consumes
// what it recognises or leaves the position where it was.
class IsoScanner {
 public:
  explicit IsoScanner(QStringView text) : m_text(text) {}

  bool atEnd() const { return m_pos == m_text.size(); }
  bool accept(QChar c) {
    if (atEnd() || m_text[m_pos] != c) return false;
    ++m_pos;
    return true;
  }
  bool acceptAny(QStringView chars) {
    if (atEnd() || !chars.contains(m_text[m_pos])) return false;
    ++m_pos;
    return true;
  }
  bool nextIsDigit() const { return !atEnd() && isDigit(m_text[m_pos]); }
  // Exactly `count` digits.
  std::optional<int> digits(int count) {
    if (m_pos + count > m_text.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const QChar c = m_text[m_pos + i];
      if (!isDigit(c)) return std::nullopt;
      value = value * 10 + (c.unicode() - '0');
    }
    m_pos += count;
    return value;
  }
  // A fraction's digits: the first three as milliseconds, the rest skipped.
  std::optional<int> fractionMilliseconds() {
    int n = 0;
    int ms = 0;
    while (nextIsDigit()) {
      if (n < 3) ms = ms * 10 + (m_text[m_pos].unicode() - '0');
      ++n;
      ++m_pos;
    }
    if (n == 0) return std::nullopt;
    for (int i = n; i < 3; ++i) ms *= 10;
    return ms;
  }

 private:
  static bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
  QStringView m_text;
  qsizetype m_pos = 0;
};

QString twoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

// Year (unpadded), month and day as the wire writes them.
QString dayOf(const QDate& d) {
  return QString::number(d.year()) + u'-' + twoDigits(d.month()) + u'-' + twoDigits(d.day());
}

// Qt's calendar has no year 0 (1 BC is -1); ISO 8601 counts astronomically.
int qtYearOf(int isoYear) { return isoYear <= 0 ? isoYear - 1 : isoYear; }

// A local wall-clock time. One that a daylight-saving change skips is read
// as the first existing moment after it, as a clock moved forward shows.
QDateTime localTime(const QDate& date, const QTime& time) {
  QDateTime local(date, time, Qt::LocalTime);
  for (int hour = 1; !local.isValid() && hour <= 3; ++hour) {
    local = QDateTime(date, time.addSecs(3600 * hour), Qt::LocalTime);
  }
  return local;
}

}  // namespace

QString formatWireTimestamp(const QDateTime& time) {
  if (!time.isValid()) return {};
  const QDateTime utc = time.toUTC();
  const QTime t = utc.time();
  return dayOf(utc.date()) + u'T' + twoDigits(t.hour()) + u':' + twoDigits(t.minute()) + u':' + twoDigits(t.second()) +
         u'.' + QString::number(t.msec()).rightJustified(3, u'0') + u'Z';
}

QString formatWireDay(const QDateTime& time) {
  if (!time.isValid()) return {};
  return dayOf(time.toLocalTime().date());
}

namespace {

// The text read with a year of exactly yearDigits digits.
std::optional<QDateTime> parseWithYearDigits(QStringView text, int yearDigits) {
  IsoScanner in(text);
  bool negativeYear = false;
  if (in.accept(u'-')) {
    negativeYear = true;
  } else {
    in.accept(u'+');
  }
  const auto year = in.digits(yearDigits);
  if (!year) return std::nullopt;
  in.accept(u'-');
  const auto month = in.digits(2);
  if (!month) return std::nullopt;
  in.accept(u'-');
  const auto day = in.digits(2);
  if (!day) return std::nullopt;
  const QDate date(qtYearOf(negativeYear ? -*year : *year), *month, *day);
  if (!date.isValid()) return std::nullopt;
  if (in.atEnd()) return date.startOfDay(Qt::LocalTime);

  if (!in.acceptAny(u"T ")) return std::nullopt;
  const auto hour = in.digits(2);
  if (!hour) return std::nullopt;
  int minute = 0;
  int second = 0;
  int msec = 0;
  const bool minuteColon = in.accept(u':');
  if (const auto m = in.digits(2)) {
    minute = *m;
    const bool secondColon = in.accept(u':');
    if (const auto s = in.digits(2)) {
      second = *s;
      if (in.acceptAny(u".,")) {
        const auto fraction = in.fractionMilliseconds();
        if (!fraction) return std::nullopt;
        msec = *fraction;
      }
    } else if (secondColon) {
      return std::nullopt;
    }
  } else if (minuteColon) {
    return std::nullopt;
  }
  if (*hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const QTime time(*hour, minute, second, msec);

  if (in.atEnd()) return localTime(date, time);

  // A zone designator, optionally after a blank.
  in.accept(u' ');
  qint64 offsetSeconds = 0;
  if (!in.acceptAny(u"zZ")) {
    bool negative = false;
    if (in.accept(u'-')) {
      negative = true;
    } else if (!in.accept(u'+')) {
      return std::nullopt;
    }
    const auto offsetHours = in.digits(2);
    if (!offsetHours) return std::nullopt;
    int offsetMinutes = 0;
    const bool colon = in.accept(u':');
    if (const auto m = in.digits(2)) {
      offsetMinutes = *m;
    } else if (colon) {
      return std::nullopt;
    }
    if (*offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    offsetSeconds = (*offsetHours * 3600 + offsetMinutes * 60) * (negative ? -1 : 1);
  }
  if (!in.atEnd()) return std::nullopt;
  const QDateTime instant = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
  if (!instant.isValid()) return std::nullopt;
  return instant;
}

}  // namespace

std::optional<QDateTime> parseIsoDateTime(QStringView text) {
  // A year has four to six digits; the longest reading that fits wins, so
  // that "20240305" is 2024-03-05 and "123456-01-01" the year 123456.
  for (int yearDigits = 6; yearDigits >= 4; --yearDigits) {
    if (auto time = parseWithYearDigits(text, yearDigits)) return time;
  }
  return std::nullopt;
}

}  // namespace korvane
