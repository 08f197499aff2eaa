/*
 * Renders a cycle's report as one line; the error goes in last, so a "%1" within it stays
 * untouched.
 */
#include "core/sync/sync_cycle_report.h"

namespace korvane {

QString SyncCycleReport::toString() const {
  return QStringLiteral("SyncCycleReport(pushed: %1, applied: %2, stale: %3, rejected: %4, pulled: %5, error: %6)")
      .arg(pushed)
      .arg(applied)
      .arg(stale)
      .arg(rejected)
      .arg(pulled)
      .arg(error.value_or(QStringLiteral("null")));
}

}  // namespace korvane
