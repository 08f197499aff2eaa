// From the start of the database object to the answer of its first query, on
// a file of about 200 MB beside an empty one (the same schema, no rows), in
// the same run. The file is opened afresh for every iteration.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/office_fixture.h"
#include "core/database/app_database.h"

using namespace korvane;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr qint64 kBigBytes = 200ll * 1024 * 1024;

struct Files {
  QTemporaryDir dir;
  QString empty, big;

  Files() {
    empty = dir.filePath(QStringLiteral("empty.sqlite"));
    big = dir.filePath(QStringLiteral("big.sqlite"));
    for (const QString& path : {empty, big}) {
      AppDatabase db(path);
      bench::awaitSleeping(db.run([](Tx& tx) { return tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); }));
      db.close();
    }
    // Rows with long notes, written with raw sqlite3 until the file is big.
    sqlite3* raw = nullptr;
    sqlite3_open(big.toUtf8().constData(), &raw);
    sqlite3_exec(raw,
                 "PRAGMA journal_mode = WAL; BEGIN;"
                 "INSERT INTO projects (id, name, type, status, created_at, updated_at) "
                 "VALUES ('p', 'مشروع', 'هيكل', 'نشط', 1700000000, 1700000000);"
                 "INSERT INTO workshops (id, project_id, name, category, created_at, updated_at) "
                 "VALUES ('w', 'p', 'ورشة', 'كهرباء', 1700000000, 1700000000);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO workshop_payments (id, workshop_id, project_id, amount, currency, date, note, "
                       "created_at, updated_at) VALUES (?, 'w', 'p', 100.5, 'دولار', 1700000000, ?, 1700000000, "
                       "1700000000)",
                       -1, &insert, nullptr);
    const std::string note(900, 'x');
    const int rows = int(kBigBytes / 1000);
    for (int i = 0; i < rows; ++i) {
      const std::string id = "wp-" + std::to_string(i);
      sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, note.c_str(), int(note.size()), SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
    sqlite3_close_v2(raw);
    std::printf("files: empty %lld bytes, big %lld bytes\n", QFile(empty).size(), QFile(big).size());
  }
};

std::unique_ptr<Files> g_files;

Files& files() {
  if (!g_files) g_files = std::make_unique<Files>();
  return *g_files;
}

void firstQuery(benchmark::State& state, const QString& path) {
  for (auto _ : state) {
    const auto start = SteadyClock::now();
    auto db = std::make_unique<AppDatabase>(path);
    const auto count =
        bench::awaitSleeping(db->run([](Tx& tx) { return tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); }));
    state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
    benchmark::DoNotOptimize(count);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}

void BM_FirstQueryEmptyFile(benchmark::State& state) { firstQuery(state, files().empty); }
void BM_FirstQueryBigFile(benchmark::State& state) { firstQuery(state, files().big); }

BENCHMARK(BM_FirstQueryEmptyFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstQueryBigFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_files.reset();
  return 0;
}
