#pragma once

// Texts of values that are written for machines and diagnostics rather than
// shown: amounts in outbox payloads, local ISO date-times, and the shortest
// text of a double. Screens use number_format.h and date_format.h instead.

#include <QDateTime>
#include <QString>

#include <optional>

namespace korvane {

// Exactly four decimals, no grouping, "." as the point: 0 gives "0.0000",
// 10.127 gives "10.1270". A negative value that rounds to zero gives "0.0000".
QString formatPayloadAmount(double value);

// The local date-time as "yyyy-MM-ddTHH:mm:ss.zzz", without a zone
// designator; a time held in another zone is converted to local time first.
QString formatLocalIsoDateTime(const QDateTime& value);
// The same, or none for none.
std::optional<QString> formatLocalIsoDateTime(const std::optional<QDateTime>& value);

// The shortest text that reads back as the same double, with ".0" added to
// whole values: 10 gives "10.0", 12.5 gives "12.5".
QString shortestDoubleText(double value);

}  // namespace korvane
