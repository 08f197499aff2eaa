#pragma once

// Dates as the application writes and reads them: year-month-day with a
// two-digit month and day, times as 24-hour hours and minutes. A day chosen
// or typed by the user is held as 12:00 local time on that day.

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/utils/clock.h"

namespace korvane {

// YYYY-MM-DD of the value's local calendar day (a UTC value, as stored
// times are read, is turned into local time first).
QString formatDate(const QDateTime& value);

// HH:mm, 24-hour, in local time.
QString formatTime(const QDateTime& value);

// formatDate of the current local date-time.
QString today(const Clock& clock = systemClock());

// The local date-time at 12:00 of the day an ISO 8601 date or date-time
// names (2024-03-05, 20240305, 2024-03-05 14:30, 2024-03-05T14:30:00Z); with
// a zone designator, the day of that instant in UTC. None for an empty text,
// another form, or a day or time that does not exist (2024-02-30).
std::optional<QDateTime> parseDate(const QString& text);

// The range the date picker offers: 2020-01-01 00:00 to 2100-01-01 00:00 local.
const QDateTime& minSelectableDate();
const QDateTime& maxSelectableDate();

}  // namespace korvane
