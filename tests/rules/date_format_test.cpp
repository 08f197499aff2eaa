/*
 * Checks the conversion between instants and the calendar text shown to users, in both directions.
 * formatDate and formatTime write local fields, also for stored times that are held in UTC, and
 * ScopedZone switches the process's zone so that this can be tried in several offsets. parseDate
 * goes the other way and gives local noon of the day it read, or nothing when the text is refused.
 * ManualClock fixes the current time for today().
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "core/database/column.h"
#include "core/utils/date_format.h"
#include "qt_printers.h"
#include "support/manual_clock.h"

using namespace korvane;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
// The form in which parseDate returns a day.
QDateTime localNoon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::LocalTime); }
}  // namespace

// Years are padded to four digits, so 987 becomes "0987", while 12345 keeps its five.
TEST(FormatDate, UsesTheLocalCalendarFields) {
  const struct {
    QDateTime value;
    const char* expected;
  } cases[] = {
      {QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime), "2024-03-05"},
      {QDateTime(QDate(2024, 12, 31), QTime(23, 59), Qt::LocalTime), "2024-12-31"},
      {QDateTime(QDate(2024, 3, 5), QTime(23, 30), Qt::LocalTime), "2024-03-05"},
      {QDateTime(QDate(987, 1, 2), QTime(1, 0), Qt::LocalTime), "0987-01-02"},
      {QDateTime(QDate(12345, 6, 7), QTime(1, 0), Qt::LocalTime), "12345-06-07"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatDate(c.value), u(c.expected)) << c.expected;
}

// The process's zone for the scope of a test (a POSIX rule, no zone files
// needed), put back afterwards.
class ScopedZone {
 public:
  // The old setting is saved in the initialisers, before qputenv overwrites it. tzset() makes the
  // C library take up the new TZ. The change affects the whole process, not just this thread.
  explicit ScopedZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
    qputenv("TZ", zone);
    tzset();
  }
  // An unset TZ and an empty one both read as an empty array, hence m_had: the variable is removed
  // again if it was not there before.
  ~ScopedZone() {
    if (m_had) {
      qputenv("TZ", m_old);
    } else {
      qunsetenv("TZ");
    }
    tzset();
  }

 private:
  bool m_had;
  QByteArray m_old;
};

TEST(ShownTimes, StoredTimesReadInUtcShowTheLocalDayAndTimeAsBefore) {
  // Chosen around the epoch and the edges of a UTC day: -1 is 1969-12-31 23:59:59, and 1709596800
  // and 1709683199 are the first and last second of 2024-03-05.
  const qint64 seconds[] = {0, -1, 1700000000, 1709596800, 1709681400, 1709683199, 4102444800};
  // POSIX offsets count westwards: "XST-3" is three hours ahead of UTC and "YST5" five behind. The
  // last rule adds daylight saving from March to November.
  for (const char* zone : {"XST-3", "YST5", "ZST-5:30", "UTC0", "AST4ADT,M3.2.0,M11.1.0"}) {
    ScopedZone scoped(zone);
    for (const qint64 s : seconds) {
      const QDateTime stored = fromStoredSeconds(s);             // as rows are read
      const QDateTime local = QDateTime::fromSecsSinceEpoch(s);  // the local reading shown so far
      EXPECT_EQ(stored.timeSpec(), Qt::UTC);
      EXPECT_EQ(formatDate(stored), formatDate(local)) << zone << " " << s;
      EXPECT_EQ(formatTime(stored), formatTime(local)) << zone << " " << s;
      // QDateTime compares instants, so a UTC value and a local one are equal here although their
      // time specs differ.
      EXPECT_EQ(stored, local);
    }
  }
  // 2024-03-05 23:30 UTC, in three zones.
  const struct {
    const char* zone;
    const char* date;
    const char* time;
  } cases[] = {{"XST-3", "2024-03-06", "02:30"}, {"YST5", "2024-03-05", "18:30"}, {"UTC0", "2024-03-05", "23:30"}};
  for (const auto& c : cases) {
    ScopedZone scoped(c.zone);
    EXPECT_EQ(formatDate(fromStoredSeconds(1709681400)), u(c.date)) << c.zone;
    EXPECT_EQ(formatTime(fromStoredSeconds(1709681400)), u(c.time)) << c.zone;
  }
}

// Seconds are cut off, not rounded: 23:59:59 stays "23:59".
TEST(FormatTime, TwentyFourHourTwoDigitFields) {
  const struct {
    QTime time;
    const char* expected;
  } cases[] = {
      {QTime(9, 7), "09:07"},
      {QTime(21, 30), "21:30"},
      {QTime(0, 0, 59), "00:00"},
      {QTime(23, 59, 59), "23:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatTime(QDateTime(QDate(2024, 3, 5), c.time, Qt::LocalTime)), u(c.expected)) << c.expected;
  }
}

TEST(Today, FormatsTheClocksLocalDate) {
  ManualClock clock(QDateTime(QDate(2025, 1, 9), QTime(23, 59, 59), Qt::LocalTime));
  EXPECT_EQ(today(clock), u("2025-01-09"));
  EXPECT_EQ(today(), formatDate(QDateTime::currentDateTime()));
}

// A time without a zone is checked but does not alter the day: "2024-03-05 14:30" gives noon of
// the 5th, while 24:00 is refused. With a zone the day is taken in UTC: 01:00 at +03:00 is 22:00
// on the 4th, and 22:00 at -0300 is 01:00 on the 6th.
TEST(ParseDate, Table) {
  const struct {
    const char* text;
    std::optional<QDateTime> expected;
  } cases[] = {
      {"2024-03-05", localNoon(2024, 3, 5)},
      {"  2024-03-05 \t", localNoon(2024, 3, 5)},
      {"20240305", localNoon(2024, 3, 5)},
      {"2024-03-05 14:30", localNoon(2024, 3, 5)},
      {"2024-03-05T14:30:00", localNoon(2024, 3, 5)},
      {"2024-03-05T14:30:00.123", localNoon(2024, 3, 5)},
      {"2024-03-05T14:30:00Z", localNoon(2024, 3, 5)},
      {"2024-03-05T23:59", localNoon(2024, 3, 5)},
      {"+2024-03-05", localNoon(2024, 3, 5)},
      {"2024-02-29", localNoon(2024, 2, 29)},
      // With a zone designator, the UTC day of that instant.
      {"2024-03-05T01:00:00+03:00", localNoon(2024, 3, 4)},
      {"2024-03-05T22:00:00-0300", localNoon(2024, 3, 6)},
      {"2024-03-05T22:00-03", localNoon(2024, 3, 6)},
      {"2024-03-05 23:30 Z", localNoon(2024, 3, 5)},
      {"2024-3-5", std::nullopt},
      {"05/03/2024", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"2024-03", std::nullopt},
      {"2024-03-05x", std::nullopt},
      {"2024-03-05Z", std::nullopt},
      {"٢٠٢٤-٠٣-٠٥", std::nullopt},
      // Days and times that do not exist are refused, not rolled over.
      {"2024-02-30", std::nullopt},
      {"2023-02-29", std::nullopt},
      {"2024-13-01", std::nullopt},
      {"2024-00-10", std::nullopt},
      {"2024-04-31", std::nullopt},
      {"2024-03-00", std::nullopt},
      {"2024-03-05 24:00", std::nullopt},
      {"2024-03-05 12:60", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = parseDate(u(c.text));
    // Stops the test on a mismatch, since the lines below dereference both optionals.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(*parsed, *c.expected) << c.text;
      // Equality of instants would not notice a result held in another time spec, so it is checked
      // by itself.
      EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime) << c.text;
      EXPECT_EQ(parsed->time(), QTime(12, 0)) << c.text;
    }
  }
}

TEST(ParseDate, ReadsBackWhatFormatDateWrites) {
  // Only a value at noon can come back equal, because formatDate drops the time and parseDate
  // fills in 12:00.
  const QDateTime day = localNoon(2031, 11, 28);
  EXPECT_EQ(parseDate(formatDate(day)), day);
}

TEST(SelectableDates, RangeOfThePicker) {
  EXPECT_EQ(minSelectableDate(), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::LocalTime));
  EXPECT_EQ(maxSelectableDate(), QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::LocalTime));
  // The function returns a reference to one lasting object, so repeated calls give the same
  // address.
  EXPECT_EQ(&minSelectableDate(), &minSelectableDate());
}
