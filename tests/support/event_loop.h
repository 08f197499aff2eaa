#pragma once

// Waiting in tests while the UI thread's events are delivered: await a
// future, pump what is queued, settle after a change (layouts, guard
// refreshes, deferred deletions, post-frame toasts).

#include <QCoreApplication>
#include <QEvent>
#include <QFuture>
#include <QTest>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace korvane::test {

// The future's value (or its failure, rethrown) once it has finished; the
// UI thread's events are delivered meanwhile.
template <typename T>
T await(QFuture<T> future) {
  if (!QTest::qWaitFor([&] { return future.isFinished(); }, 20000)) throw std::runtime_error("future timed out");
  // Resume as an awaiting coroutine would: after the events that the job
  // posted before it completed (a commit's announcement), so that a live
  // query listened to next does not hear of a commit its first read sees.
  QCoreApplication::sendPostedEvents();
  if constexpr (std::is_void_v<T>) {
    future.waitForFinished();  // rethrows a stored failure
  } else {
    return future.result();
  }
}

// The failure a future holds, as text; empty when it succeeded.
template <typename T>
std::string failureOf(QFuture<T> future) {
  try {
    await(future);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Delivers the events queued for the UI thread so far.
inline void pumpEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Runs what is queued now and what that queues in turn (size changes travel
// up the layouts one level per pass), deferred deletions included.
inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace korvane::test
