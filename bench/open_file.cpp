// From the start of the database object to the answer of its first query, on
// a file of about 200 MB beside an empty one (the same schema, no rows), in
// the same run. The file is opened afresh for every iteration.
//
// And what a person feels after opening a large office's file (1,000
// projects, 1,500,000 payments, about 200 MB): the time until the dashboard
// shows every card's figures, and the time until a save asked for at once
// is committed (a save waits for the file's integrity check). Warm (the file
// in the page cache) and cold (its pages dropped from the cache first).
// KORVANE_BENCH_DIR keeps the office file between runs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "bench/support/office_fixture.h"
#include "core/database/app_database.h"
#include "core/state/provider_scope.h"
#include "core/widgets/card_grid.h"
#include "core/widgets/money_displays.h"
#include "features/projects/presentation/dashboard_screen.h"
#include "shared_providers/database_providers.h"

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

// --- a large office's file, as a person opens it ---

constexpr int kOfficePayments = 1500000;

struct Office {
  QTemporaryDir dir;
  std::unique_ptr<bench::OfficeFile> file;

  Office() {
    const QString kept = qEnvironmentVariable("KORVANE_BENCH_DIR");
    const QString folder = kept.isEmpty() ? dir.path() : kept;
    file = std::make_unique<bench::OfficeFile>(
        QDir(folder).filePath(QStringLiteral("office-%1.sqlite").arg(kOfficePayments)), kOfficePayments);
    std::printf("office file: %d payments, %lld bytes\n", kOfficePayments, QFile(file->path).size());
  }
};

std::unique_ptr<Office> g_office;

Office& office() {
  if (!g_office) g_office = std::make_unique<Office>();
  return *g_office;
}

// Drops the file's pages (and its log's) from the page cache, as after a
// restart of the machine; only this file's, so the other programs of the
// machine keep theirs.
void dropFromPageCache(const QString& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const QByteArray name = QFile::encodeName(path + QString::fromLatin1(suffix));
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0) continue;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
}

bool nearly(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

// True once every card the view reaches shows its project's funder total.
bool allFiguresShown(DashboardScreen& screen, const QHash<QString, double>& expected) {
  auto* grid = screen.findChild<CardGrid*>(QStringLiteral("projectGrid"));
  if (!grid || grid->cardCount() != bench::OfficeFile::kProjects || grid->cards().isEmpty()) return false;
  for (QWidget* card : grid->cards()) {
    const auto duals = card->findChildren<CurrencyDual*>();
    if (duals.isEmpty()) return false;
    if (!nearly(duals.front()->usdLine()->value(), expected.value(card->objectName().mid(12)))) return false;
  }
  return true;
}

// From a fresh start on the file (the app's database object and its
// dashboard at 1400×900) until the figures show, with one workshop payment
// saved as soon as the dashboard is made; the save's time is the counter
// first_save_ms.
void openDashboardAndSave(benchmark::State& state, bool cold) {
  Office& o = office();
  double saveSeconds = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) dropFromPageCache(o.file->path);
    state.ResumeTiming();
    const auto start = SteadyClock::now();
    auto scope = std::make_unique<ProviderScope>();
    scope->overrideWithValue(databaseFilePathProvider, o.file->path);
    auto screen = std::make_unique<DashboardScreen>(*scope);
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->resize(1400, 900);
    screen->show();
    AppDatabase& db = scope->read(databaseProvider);
    std::optional<SteadyClock::time_point> saved;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, [&saved] { saved = SteadyClock::now(); });
    auto save = db.transaction([i = n++](Tx& tx) {
      tx.insert(WorkshopPaymentsTableCompanion::insert({.id = QStringLiteral("bench-first-save-%1").arg(i),
                                                        .workshopId = QStringLiteral("w-0-0"),
                                                        .projectId = bench::OfficeFile::projectId(0),
                                                        .amount = 10.0,
                                                        .currency = QStringLiteral("دولار"),
                                                        .date = bench::OfficeFile::hour(i),
                                                        .createdAt = bench::OfficeFile::hour(i),
                                                        .updatedAt = bench::OfficeFile::hour(i)}));
    });
    watcher.setFuture(save);
    bool shown = false;
    while (!shown || !saved) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      if (!shown && allFiguresShown(*screen, o.file->receivedUsd)) {
        shown = true;
        state.SetIterationTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
      }
    }
    saveSeconds += std::chrono::duration<double>(*saved - start).count();
    state.PauseTiming();
    save.waitForFinished();
    bench::awaitSleeping(
        db.transaction([](Tx& tx) { tx.execute("DELETE FROM workshop_payments WHERE id GLOB 'bench-first-save-*'"); }));
    screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scope.reset();
    state.ResumeTiming();
  }
  state.counters["first_save_ms"] = 1000.0 * saveSeconds / double(state.iterations());
}

void BM_OfficeFileFirstFiguresWarm(benchmark::State& state) {
  // Read whole once, so that the file is in the page cache.
  QFile file(office().file->path);
  if (file.open(QIODevice::ReadOnly)) {
    while (!file.read(1 << 20).isEmpty()) {
    }
  }
  openDashboardAndSave(state, false);
}
void BM_OfficeFileFirstFiguresCold(benchmark::State& state) { openDashboardAndSave(state, true); }

BENCHMARK(BM_FirstQueryEmptyFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstQueryBigFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OfficeFileFirstFiguresWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OfficeFileFirstFiguresCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_files.reset();
  g_office.reset();
  return 0;
}
