#pragma once

// What the database benchmarks share: waiting on a worker future while the
// UI thread's events run, timing a commit until a live query reacts, the raw
// sqlite3 reference reader and the main function.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFuture>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/database/app_database.h"
#include "core/database/reread_schedule.h"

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
// the UI thread. The commits are a quiet spell apart, as a person's saves
// are: commits that follow each other closely are read together, spaced.
template <typename NextWrite, typename Observed>
void timeCommitToReaction(benchmark::State& state, AppDatabase& db, NextWrite nextWrite, Observed observed) {
  auto committed = std::make_shared<std::atomic<Clock::rep>>(0);
  Clock::duration lastReaction{0};
  for (auto _ : state) {
    const auto quiet =
        std::max<Clock::duration>(RereadSchedule::kMinimumSpacing * 2, lastReaction * (RereadSchedule::kSpacing + 1));
    {
      QEventLoop loop;
      QTimer::singleShot(int(std::chrono::ceil<std::chrono::milliseconds>(quiet).count()), &loop, &QEventLoop::quit);
      loop.exec();
    }
    const auto before = observed();
    auto done = db.transaction([body = nextWrite(), committed](Tx& tx) {
      body(tx);
      committed->store(Clock::now().time_since_epoch().count());
    });
    while (observed() == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto end = Clock::now();
    await(done);
    const Clock::time_point start{Clock::duration(committed->load())};
    lastReaction = end - start;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// A workshop payment as plain values: the reference that the DAO's rows are
// measured against.
struct PlainPayment {
  QString id, serverId, workshopId, projectId, currency, note;
  double amount;
  qint64 date, createdAt, updatedAt, isDeleted, version;
};

// Every row of a prepared "SELECT * FROM workshop_payments …" (its one
// parameter bound to `key`) with raw sqlite3 calls, every column read.
inline std::vector<PlainPayment> readPlainPayments(sqlite3_stmt* stmt, const QByteArray& key) {
  auto text = [stmt](int c) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                             sqlite3_column_bytes(stmt, c));
  };
  std::vector<PlainPayment> list;
  sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_STATIC);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    list.push_back({text(0), text(1), text(2), text(3), text(5), text(7), sqlite3_column_double(stmt, 4),
                    sqlite3_column_int64(stmt, 6), sqlite3_column_int64(stmt, 8), sqlite3_column_int64(stmt, 9),
                    sqlite3_column_int64(stmt, 10), sqlite3_column_int64(stmt, 11)});
  }
  sqlite3_reset(stmt);
  return list;
}

// The main function of a database benchmark: runs the benchmarks, then
// closes the fixture's database while the application still exists.
template <typename Fixture>
int runDatabaseBenchmarks(int argc, char** argv, std::unique_ptr<Fixture>& fixture) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixture.reset();
  return 0;
}

}  // namespace korvane::bench
