/*
 * Checks the conversion between QDateTime and the time texts exchanged with the server. Writing
 * turns any time into UTC text with three digits of milliseconds and a Z; parsing takes several
 * ISO forms from a JSON value and returns a local time, or nothing. Each test first creates a
 * LocalZone, because the local times in its tables and the conversions depend on the zone in
 * force. Results are mostly compared as milliseconds since the epoch, so that the time spec does
 * not matter to that check.
 */
#include <gtest/gtest.h>
#include <QJsonValue>

#include "core/sync/remote_record_codec.h"
#include "core/sync/wire_time.h"
#include "rules/qt_printers.h"
#include "sync/local_zone.h"

using namespace korvane;

namespace {

// Parts left out are zero, so utc(2024, 3, 5, 10) is 10:00:00.000 UTC.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

}  // namespace

TEST(WireTimestamp, UtcWithMillisecondsAndZ) {
  test::LocalZone zone;
  const struct {
    const char* name;
    QDateTime time;
    const char* expected;
  } cases[] = {
      {"local time three hours ahead", QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3), Qt::LocalTime),
       "2024-03-04T22:02:03.000Z"},
      {"milliseconds kept", utc(2024, 12, 31, 23, 59, 59, 7), "2024-12-31T23:59:59.007Z"},
      {"a stored time of whole seconds", QDateTime::fromSecsSinceEpoch(0), "1970-01-01T00:00:00.000Z"},
      {"year without padding", utc(987, 6, 7, 8, 9, 10), "987-06-07T08:09:10.000Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoteRecordCodec::toWireTimestamp(c.time), c.expected) << c.name;
}

// An offset is taken off to reach UTC: 10:00 at +02:00 is 08:00, and 10:00 at -0530 is 15:30.
// Fractions beyond milliseconds are cut, not rounded; 59.9999999 would otherwise move into the
// next minute.
TEST(WireTimestamp, ParsesIsoTextsAsLocalTime) {
  test::LocalZone zone;
  const QDateTime localMidnight(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime);
  const struct {
    const char* name;
    QJsonValue value;
    std::optional<QDateTime> expected;
  } cases[] = {
      {"UTC", "2024-03-05T10:00:00Z", utc(2024, 3, 5, 10)},
      {"milliseconds", "2024-03-05T10:00:00.123Z", utc(2024, 3, 5, 10, 0, 0, 123)},
      {"six-digit fraction, cut to milliseconds", "2024-03-05T10:00:00.123999Z", utc(2024, 3, 5, 10, 0, 0, 123)},
      {"seven nines never reach the next second", "2024-03-05T10:00:59.9999999Z", utc(2024, 3, 5, 10, 0, 59, 999)},
      {"one digit of fraction after a comma", "2024-03-05T10:00:00,5Z", utc(2024, 3, 5, 10, 0, 0, 500)},
      {"offset with colon", "2024-03-05T10:00:00+02:00", utc(2024, 3, 5, 8)},
      {"offset without colon", "2024-03-05T10:00:00-0530", utc(2024, 3, 5, 15, 30)},
      {"offset in hours", "2024-03-05T10:00:00+03", utc(2024, 3, 5, 7)},
      {"blank before the time", "2024-03-05 10:00:00Z", utc(2024, 3, 5, 10)},
      {"compact form", "20240305T100000Z", utc(2024, 3, 5, 10)},
      {"no offset: local time", "2024-03-05T10:00", QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime)},
      {"a date alone: local midnight", "2024-03-05", localMidnight},
      {"six-digit year", "+012024-03-05T00:00:00Z", utc(12024, 3, 5)},
      {"empty text", "", std::nullopt},
      {"blanks", "   ", std::nullopt},
      {"a day that does not exist", "2024-02-30", std::nullopt},
      {"hour 25", "2024-03-05T25:00:00Z", std::nullopt},
      {"offset of 24 hours", "2024-03-05T10:00:00+24:00", std::nullopt},
      {"minutes cut short", "2024-03-05T10:", std::nullopt},
      {"text after the zone", "2024-03-05T10:00:00Zjunk", std::nullopt},
      {"a word", "yesterday", std::nullopt},
      {"a number of seconds", 1700000000, std::nullopt},
      {"null", QJsonValue::Null, std::nullopt},
      {"a boolean", true, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = RemoteRecordCodec::parseTimestamp(c.value);
    // Must be an ASSERT: the lines below dereference both optionals, which is valid when both hold
    // a value or the loop has moved on.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.name;
    if (!parsed) continue;
    EXPECT_EQ(parsed->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch()) << c.name;
    EXPECT_EQ(parsed->timeSpec(), Qt::LocalTime) << c.name;
  }
  // The local reading: midnight of the named day here, not in UTC.
  EXPECT_EQ(RemoteRecordCodec::toWireTimestamp(*RemoteRecordCodec::parseTimestamp(QJsonValue("2024-03-05"))),
            "2024-03-04T21:00:00.000Z");
}

TEST(WireTimestamp, WrittenTextReadsBackAsTheSameInstant) {
  test::LocalZone zone;
  // The first time has a single millisecond, which a text in whole seconds would lose. The second
  // is local, 23:30, and is written as 20:30 UTC.
  for (const QDateTime& time : {utc(2024, 3, 5, 10, 0, 0, 1), QDateTime(QDate(2023, 12, 31), QTime(23, 30))}) {
    const auto back = RemoteRecordCodec::parseTimestamp(RemoteRecordCodec::toWireTimestamp(time));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
  }
}

// Where daylight saving starts at midnight (as it did in Damascus), the day
// and the skipped hour still read as the first moment that exists.
TEST(WireTimestamp, TimesInASkippedHourReadAsTheMomentAfterIt) {
  // POSIX offsets count westwards, so KRV-2 is two hours ahead of UTC, and KRVS, with no offset of
  // its own, is three. M3.5.5/0 means the last Friday of March at 00:00.
  test::LocalZone zone("KRV-2KRVS,M3.5.5/0,M10.5.5/1");  // clocks go from 00:00 to 01:00 on 2024-03-29
  // Midnight at two hours ahead is 22:00 UTC on the day before, the instant at which local clocks
  // show 01:00.
  const QDateTime oneAm = QDateTime(QDate(2024, 3, 28), QTime(22, 0), Qt::UTC);
  const auto day = RemoteRecordCodec::parseTimestamp(QJsonValue("2024-03-29"));
  ASSERT_TRUE(day);
  EXPECT_EQ(day->toMSecsSinceEpoch(), oneAm.toMSecsSinceEpoch());
  const auto skipped = RemoteRecordCodec::parseTimestamp(QJsonValue("2024-03-29T00:30:00"));
  ASSERT_TRUE(skipped);
  // 00:30 is read with the offset from before the change: 22:30 UTC, which local clocks show as
  // 01:30.
  EXPECT_EQ(skipped->toMSecsSinceEpoch(), oneAm.addSecs(1800).toMSecsSinceEpoch());
  // The shifted moment still belongs to the day that was parsed, so the day survives a round trip.
  EXPECT_EQ(formatWireDay(*day), "2024-03-29");
}
