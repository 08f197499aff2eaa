#pragma once

// What the database benchmarks share: waiting on a worker future while the
// UI thread's events run, and timing a commit until a live query reacts.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFuture>

#include <atomic>
#include <chrono>
#include <memory>
#include <type_traits>

#include "core/database/app_database.h"

namespace korvane::bench {

using Clock = std::chrono::steady_clock;

template <typename T>
T await(QFuture<T> future) {
  while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if constexpr (std::is_void_v<T>) {
    future.waitForFinished();
  } else {
    return future.result();
  }
}

// Each iteration commits the body nextWrite() hands out and measures from the
// body's last moment (the instant before COMMIT) until observed() changes on
// the UI thread.
template <typename NextWrite, typename Observed>
void timeCommitToReaction(benchmark::State& state, AppDatabase& db, NextWrite nextWrite, Observed observed) {
  auto committed = std::make_shared<std::atomic<Clock::rep>>(0);
  for (auto _ : state) {
    const auto before = observed();
    auto done = db.transaction([body = nextWrite(), committed](Tx& tx) {
      body(tx);
      committed->store(Clock::now().time_since_epoch().count());
    });
    while (observed() == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto end = Clock::now();
    await(done);
    const Clock::time_point start{Clock::duration(committed->load())};
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

}  // namespace korvane::bench
