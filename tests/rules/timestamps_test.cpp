/*
 * Pins the rule that a new update time is not earlier than the clock and lies strictly after a
 * valid previous update. A ManualClock stands still unless the test moves it, so results can be
 * compared to the millisecond. The last test also leaves it out to exercise the default system
 * clock.
 */
#include <gtest/gtest.h>

#include "core/utils/timestamps.h"
#include "qt_printers.h"
#include "support/manual_clock.h"

using namespace korvane;

TEST(NextUpdatedAt, LaterOfNowAndOneMillisecondAfterThePrevious) {
  const QDateTime now(QDate(2025, 6, 1), QTime(10, 0, 0, 500), Qt::LocalTime);
  ManualClock clock(now);
  const struct {
    const char* name;
    QDateTime previous;
    QDateTime expected;
  } cases[] = {
      {"an hour ago", now.addSecs(-3600), now},
      {"one second ahead", now.addSecs(1), now.addSecs(1).addMSecs(1)},
      {"same millisecond", now, now.addMSecs(1)},
      {"one millisecond before", now.addMSecs(-1), now},
      {"two milliseconds before", now.addMSecs(-2), now},
      {"previous in UTC, an hour ahead", now.toUTC().addSecs(3600), now.toUTC().addSecs(3600).addMSecs(1)},
  };
  for (const auto& c : cases) {
    const QDateTime result = nextUpdatedAt(c.previous, clock);
    // QDateTime equality compares instants, so the UTC row passes whichever time spec the result
    // carries.
    EXPECT_EQ(result, c.expected) << c.name;
    EXPECT_GT(result, c.previous) << c.name;
  }
}

TEST(NextUpdatedAt, EditsInOneMillisecondStillMoveForward) {
  ManualClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::LocalTime));
  QDateTime updated = clock.now();
  for (int i = 1; i <= 3; ++i) {
    updated = nextUpdatedAt(updated, clock);
    EXPECT_EQ(updated, clock.now().addMSecs(i));
  }
  // The clock set back an hour: still after the last update.
  clock.advanceMSecs(-3600 * 1000);
  EXPECT_EQ(nextUpdatedAt(updated, clock), updated.addMSecs(1));
}

TEST(NextUpdatedAt, InvalidPreviousGivesNowAndTheSystemClockIsTheDefault) {
  ManualClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0), Qt::LocalTime));
  EXPECT_EQ(nextUpdatedAt(QDateTime(), clock), clock.now());
  const QDateTime before = QDateTime::currentDateTime();
  // A previous time a minute back keeps now the later candidate, and the real clock can only be
  // bracketed between two readings.
  const QDateTime result = nextUpdatedAt(before.addSecs(-60));
  EXPECT_GE(result, before);
  EXPECT_LE(result, QDateTime::currentDateTime());
}
