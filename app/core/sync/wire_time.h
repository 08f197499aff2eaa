#pragma once

// The two time forms of the sync protocol: what the client writes (UTC with
// milliseconds and "Z") and what it reads (any ISO 8601 date or date-time the
// server may send, with or without a UTC offset).

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

namespace korvane {

// Year (decimal, unpadded), "-", MM, "-", dd, "T", HH:mm:ss, ".", zzz, "Z" of
// the instant in UTC. An invalid time has no form: empty text.
QString formatWireTimestamp(const QDateTime& time);

// The local calendar day of the time: year (unpadded), "-", MM, "-", dd; no
// time part.
QString formatWireDay(const QDateTime& time);

// An ISO 8601 date or date-time: the date with or without hyphens, then
// optionally "T" or a blank, hours, minutes, seconds and a fraction ("." or
// ","), then optionally "Z" or an offset (+HH, +HHMM, +HH:MM). Without an
// offset the text names a local time; a date alone is the start of that local
// day. Digits of the fraction beyond milliseconds are dropped, never rounded
// up, so a time read back is never later than the one written. None for an
// empty text, another form, or a day or time that does not exist.
std::optional<QDateTime> parseIsoDateTime(QStringView text);

}  // namespace korvane
