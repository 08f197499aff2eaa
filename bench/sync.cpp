// The sync engine against the server stand-in on 127.0.0.1: a push of 10,000
// queued operations and a pull of 100,000 records, in records per second,
// beside raw sqlite3 inserts of the same rows on the same file in the same
// run (prepared once, one transaction per 20 rows for the push, as its
// batches, and per 200 rows for the pull, as its pages). A single raw run
// swings by more than twice between runs on a busy machine, so the raw
// figure is the best of five. The push of a backlog of 10,000 and of 40,000
// operations gives the cost per record of each: a push that grows linearly
// costs the same per record for both. The pull's apply alone (the same
// records, read from the stand-in's answers without HTTP, written page by
// page by the worker) is set beside the raw inserts as well.
//
// Every wait sleeps in an event loop: a spinning wait would take a core from
// the threads being measured.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <qcoro/qcorotask.h>

#include "bench/support/database_bench.h"
#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"
#include "core/network/api_client.h"
#include "core/network/session_storage.h"
#include "core/sync/remote_records_applier.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_engine_steps.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"

using namespace korvane;
using Clock = std::chrono::steady_clock;

namespace {

// KORVANE_BENCH_SYNC_SCALE divides both counts, for a quick look.
const int kScale = std::max(1, qEnvironmentVariableIntValue("KORVANE_BENCH_SYNC_SCALE"));
const int kPushed = 10000 / kScale;
const int kPulled = 100000 / kScale;
constexpr int kPage = 200;

constexpr int kRawRuns = 5;

double g_pushPerSecond = 0, g_pullPerSecond = 0, g_rawPushPerSecond = 0, g_rawPullPerSecond = 0;
double g_applyPerSecond = 0, g_rawApplyPerSecond = 0;

// The engine over a fresh database file, signed in to a stand-in of its own.
struct Rig {
  QTemporaryDir dir;
  standin::StandinServer server;
  InMemorySessionStorage session;
  std::unique_ptr<AppDatabase> db;
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<SyncStateStore> state;
  std::unique_ptr<SyncEngine> engine;

  Rig() {
    server.addUser({"u-1", "rana", "secret", "رنا", "admin"});
    server.start();
    db = std::make_unique<AppDatabase>(dir.filePath("korvane.db"));
    api = std::make_unique<ApiClient>(session, ApiConfig::forServer(QString::fromStdString(server.serverAddress())));
    state = std::make_unique<SyncStateStore>(dir.path());
    engine = std::make_unique<SyncEngine>(*api, *db, session, *state);
    wait(session.saveAccessToken(QString::fromStdString(server.issueToken("u-1"))));
  }
  ~Rig() {
    engine.reset();
    api.reset();
    db->close();
  }

  template <typename T>
  static T wait(QCoro::Task<T>&& task) {
    std::optional<T> result;
    QEventLoop loop;
    bool done = false;
    [](QCoro::Task<T> t, std::optional<T>& out, bool& finished, QEventLoop& l) -> QCoro::Task<> {
      out = co_await std::move(t);
      finished = true;
      l.quit();
    }(std::move(task), result, done, loop);
    if (!done) loop.exec();
    return std::move(*result);
  }
  static void wait(QCoro::Task<>&& task) {
    QEventLoop loop;
    bool done = false;
    [](QCoro::Task<> t, bool& finished, QEventLoop& l) -> QCoro::Task<> {
      co_await std::move(t);
      finished = true;
      l.quit();
    }(std::move(task), done, loop);
    if (!done) loop.exec();
  }
  // A database job; the UI thread sleeps until it is done.
  template <typename T>
  static void wait(QFuture<T> future) {
    future.waitForFinished();
  }

  SyncCycleReport cycle() {
    auto report = wait(engine->runCycle());
    if (!report || report->error) {
      std::fprintf(stderr, "the cycle failed: %s\n", report ? qPrintable(report->toString()) : "busy");
      std::abort();
    }
    return *report;
  }
};

QString projectId(int i) { return QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0')); }

// The same rows inserted with raw sqlite3 on the rig's file; records per second.
double rawInserts(const QString& file, int count, const char* prefix, int perTransaction) {
  sqlite3* raw = nullptr;
  sqlite3_open(file.toUtf8().constData(), &raw);
  sqlite3_exec(raw, "PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO projects (id, server_id, name, type, status, budget_usd, budget_syp, created_at, "
                     "updated_at, is_deleted, version) VALUES (?, ?, ?, 'هيكل', 'نشط', 1500.5, 2500000, ?, ?, 0, 1)",
                     -1, &insert, nullptr);
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    if (i % perTransaction == 0) sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const std::string id = prefix + std::to_string(i);
    const std::string serverId = "srv-" + id;
    const std::string name = "مشروع " + std::to_string(i);
    sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, serverId.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, 1714550400 + i);
    sqlite3_bind_int64(insert, 5, 1714550400 + i);
    if (sqlite3_step(insert) != SQLITE_DONE) {
      std::fprintf(stderr, "raw insert: %s\n", sqlite3_errmsg(raw));
      std::abort();
    }
    sqlite3_reset(insert);
    if (i % perTransaction == perTransaction - 1 || i == count - 1)
      sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  sqlite3_finalize(insert);
  sqlite3_close_v2(raw);
  return count / seconds;
}

// The best of kRawRuns raw runs; each run's rows are deleted again after it
// (untimed), so that every run meets the table the product wrote.
double bestRawInserts(const QString& file, int count, const std::string& prefix, int perTransaction) {
  double best = 0;
  for (int run = 0; run < kRawRuns; ++run) {
    const std::string runPrefix = prefix + std::to_string(run) + "-";
    best = std::max(best, rawInserts(file, count, runPrefix.c_str(), perTransaction));
    sqlite3* raw = nullptr;
    sqlite3_open(file.toUtf8().constData(), &raw);
    const std::string remove = "DELETE FROM projects WHERE id LIKE '" + runPrefix + "%'";
    sqlite3_exec(raw, remove.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);
  }
  return best;
}

// Times one cycle that must move `count` records (the report's `moved`), then
// the raw inserts of as many rows on the same file (best of five); both in
// records per second.
void measureCycle(benchmark::State& state, Rig& rig, int count, int SyncCycleReport::*moved, const char* rawPrefix,
                  int perTransaction, double& perSecond, double& rawPerSecond) {
  state.ResumeTiming();
  const auto start = Clock::now();
  const SyncCycleReport report = rig.cycle();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.PauseTiming();
  if (report.*moved != count) std::abort();
  perSecond = count / seconds;
  rawPerSecond = bestRawInserts(rig.db->filePath(), count, rawPrefix, perTransaction);
  state.counters["records/s"] = perSecond;
  state.counters["raw inserts/s"] = rawPerSecond;
}

// A rig whose outbox holds `count` creates and which has nothing to pull.
void queueCreates(Rig& rig, int count) {
  // Nothing to pull back: the since lies ahead.
  rig.state->setLastSync(QDateTime::currentDateTime().addYears(1));
  const QDateTime now = QDateTime::currentDateTime();
  Rig::wait(rig.db->transaction([&rig, now, count](Tx& tx) {
    for (int i = 0; i < count; ++i) {
      ProjectsTableCompanion row;
      row.id = projectId(i);
      row.name = QStringLiteral("مشروع %1").arg(i);
      row.type = QStringLiteral("هيكل");
      row.budgetUsd = 1500.5;
      row.createdAt = now;
      row.updatedAt = now;
      tx.insert(row);
      rig.db->syncDao().enqueueOperation(tx, EntityTable::projects, projectId(i), OperationType::create, "{}");
    }
  }));
}

void BM_Push(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Rig rig;
    queueCreates(rig, kPushed);
    measureCycle(state, rig, kPushed, &SyncCycleReport::applied, "raw-push-", SyncEngine::kBatchSize, g_pushPerSecond,
                 g_rawPushPerSecond);
    state.ResumeTiming();
  }
}

// Microseconds per record of a push of a backlog of state.range(0) operations.
std::map<int, double> g_backlogMicrosPerRecord;

void BM_PushBacklog(benchmark::State& state) {
  const int count = int(state.range(0)) / kScale;
  for (auto _ : state) {
    state.PauseTiming();
    Rig rig;
    queueCreates(rig, count);
    state.ResumeTiming();
    const auto start = Clock::now();
    const SyncCycleReport report = rig.cycle();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    if (report.applied != count) std::abort();
    g_backlogMicrosPerRecord[count] = seconds * 1e6 / count;
    state.counters["us/record"] = g_backlogMicrosPerRecord[count];
    state.ResumeTiming();
  }
}

// The server's copy of the pulled projects.
void putPulledProjects(standin::SyncRecordStore& store) {
  for (int i = 0; i < kPulled; ++i) {
    const QString id = projectId(i);
    store.put("projects", id.toStdString(),
              QJsonObject{{"id", id},
                          {"name", QStringLiteral("مشروع %1").arg(i)},
                          {"client_name", QJsonValue::Null},
                          {"location", QJsonValue::Null},
                          {"type", "هيكل"},
                          {"status", "نشط"},
                          {"start_date", QJsonValue::Null},
                          {"budget_usd", 1500.5},
                          {"budget_syp", 2500000},
                          {"notes", QJsonValue::Null}});
  }
}

void BM_Pull(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Rig rig;
    putPulledProjects(rig.server.syncRecords());
    measureCycle(state, rig, kPulled, &SyncCycleReport::pulled, "raw-pull-", kPage, g_pullPerSecond,
                 g_rawPullPerSecond);
    state.ResumeTiming();
  }
}

// The worker's apply of the pull's pages alone: the stand-in's answers go
// through JSON text and back as they would over HTTP (untimed), then each
// page is written by the applier while the UI thread waits, as the engine
// does. records/s is over the worker's busy time for the pages.
void BM_PullApplyOnly(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::vector<QJsonObject>> pages;
    {
      standin::SyncRecordStore store;
      putPulledProjects(store);
      std::optional<std::string> cursor;
      for (;;) {
        const QJsonObject answer = store.pull("1970-01-01T00:00:00.000Z", kPage, cursor);
        const QByteArray text = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        sync_steps::PullPage page = sync_steps::readPullPage(QJsonDocument::fromJson(text).object());
        pages.push_back(std::move(page.records));
        if (!page.hasMore || !page.nextCursor) break;
        cursor = page.nextCursor->toStdString();
      }
    }
    QTemporaryDir dir;
    AppDatabase db(dir.filePath("korvane.db"));
    RemoteRecordCodec codec(db);
    RemoteRecordsApplier applier(db, codec);
    Rig::wait(db.run([](Tx&) {}));  // the file is open and its check done

    int applied = 0;
    const auto busyBefore = db.workerStatistics().busy;
    state.ResumeTiming();
    const auto start = Clock::now();
    for (auto& page : pages) {
      QFuture<AppliedPage> written = applier.applyRecords(std::move(page));
      written.waitForFinished();
      applied += written.result().applied;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.PauseTiming();
    const double busy = std::chrono::duration<double>(db.workerStatistics().busy - busyBefore).count();
    if (applied != kPulled) std::abort();
    g_applyPerSecond = kPulled / busy;
    g_rawApplyPerSecond = bestRawInserts(db.filePath(), kPulled, "raw-apply-", kPage);
    state.counters["records/s"] = g_applyPerSecond;
    state.counters["wall records/s"] = kPulled / seconds;
    state.counters["raw inserts/s"] = g_rawApplyPerSecond;
    state.counters["apply / raw"] = g_applyPerSecond / g_rawApplyPerSecond;
    db.close();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Push)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pull)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PullApplyOnly)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PushBacklog)->Arg(10000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // Only what ran (a --benchmark_filter may leave some out).
  if (g_pushPerSecond > 0)
    std::printf("\npush of %d operations: %.0f records/s; raw inserts of the same rows: %.0f/s (push / raw = %.3f)\n",
                kPushed, g_pushPerSecond, g_rawPushPerSecond, g_pushPerSecond / g_rawPushPerSecond);
  if (g_pullPerSecond > 0)
    std::printf("pull of %d records: %.0f records/s; raw inserts of the same rows: %.0f/s (pull / raw = %.3f)\n",
                kPulled, g_pullPerSecond, g_rawPullPerSecond, g_pullPerSecond / g_rawPullPerSecond);
  if (g_applyPerSecond > 0)
    std::printf(
        "apply of the pull's %d records alone: %.0f records/s; raw inserts of the same rows: %.0f/s (apply / raw = "
        "%.3f)\n",
        kPulled, g_applyPerSecond, g_rawApplyPerSecond, g_applyPerSecond / g_rawApplyPerSecond);
  if (g_backlogMicrosPerRecord.size() == 2) {
    const double small = g_backlogMicrosPerRecord.begin()->second;
    const double large = g_backlogMicrosPerRecord.rbegin()->second;
    std::printf("push of a backlog: %.1f us/record for %d, %.1f us/record for %d (ratio %.2f)\n", small,
                g_backlogMicrosPerRecord.begin()->first, large, g_backlogMicrosPerRecord.rbegin()->first,
                large / small);
  }
  benchmark::Shutdown();
  return 0;
}
