/*
 * Computes strictly increasing update times: previous 12:00:00.500 with the clock at 12:00:00.200
 * gives 12:00:00.501.
 */
#include "core/utils/timestamps.h"

namespace korvane {

QDateTime nextUpdatedAt(const QDateTime& previous, const Clock& clock) {
  const QDateTime now = clock.now();
  if (!previous.isValid()) return now;
  const QDateTime candidate = previous.addMSecs(1);
  return now > candidate ? now : candidate;
}

}  // namespace korvane
