#pragma once

#include <QDateTime>

#include "core/utils/clock.h"

namespace korvane {

// The update time of an edited or soft-deleted row: the current time, or the
// previous update time plus one millisecond when that is not earlier, so the
// update time always moves forward, also when the clock was set back or two
// edits fall into one millisecond. An invalid previous time gives now.
QDateTime nextUpdatedAt(const QDateTime& previous, const Clock& clock = systemClock());

}  // namespace korvane
