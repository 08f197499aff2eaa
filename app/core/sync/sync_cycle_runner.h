#pragma once

// What the scheduler, the sync state and the problems sheet need of the sync
// engine: run a cycle, hear each cycle's report, and send a refused change
// again or give it up. The engine stands behind it in the application
// (syncCycleRunnerProvider); tests put a scripted one in its place.

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/stream.h"
#include "core/sync/sync_cycle_report.h"
#include "core/sync/sync_engine.h"

namespace korvane {

class SyncCycleRunner {
 public:
  virtual ~SyncCycleRunner() = default;

  // Runs one cycle; returns at once while another one runs. Never fails.
  virtual QCoro::Task<> runCycle() = 0;
  // One report per finished cycle, from the moment of listening.
  virtual Stream<SyncCycleReport> reports() = 0;
  // The failed outbox row goes back to "pending"; no cycle starts.
  virtual QCoro::Task<> retryFailedOperation(qint64 outboxId) = 0;
  // The local row is put back in line with the server and the outbox row
  // deleted. Never fails.
  virtual QCoro::Task<SyncRollbackOutcome> rollbackFailedOperation(QString rowId, QString table, qint64 outboxId,
                                                                   QString action) = 0;
};

}  // namespace korvane
