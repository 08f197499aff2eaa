#pragma once

// Lets a caller wait until no sync cycle is running: the sign-in of another
// user awaits it before it checks the outbox and wipes the local data, so
// that a cycle still in flight neither races the check nor writes into the
// wiped tables. The sync engine provides it (syncIdleWaiterProvider).

#include <qcoro/qcorotask.h>

namespace korvane {

class SyncIdleWaiter {
 public:
  virtual ~SyncIdleWaiter() = default;
  // Completes once no cycle runs (at once when none does).
  virtual QCoro::Task<> waitUntilIdle() = 0;
  // The session is over (a sign-out): a cycle still running aborts its
  // requests and writes nothing more.
  virtual void endSession() {}
};

}  // namespace korvane
