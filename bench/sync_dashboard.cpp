// A pull of 100,000 funder payments from the server stand-in into the file of
// a large office (1,000 projects, 100,000 payments), with nothing open, with
// the real DashboardScreen open over the same file, and with it shown at an
// office screen's size with its cards built, in the same run: what the
// dashboard costs a sync. KORVANE_BENCH_SYNC_SCALE divides the pulled count,
// for a quick look.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "bench/support/office_fixture.h"
#include "core/network/api_client.h"
#include "core/network/session_storage.h"
#include "core/state/provider_scope.h"
#include "core/sync/sync_engine.h"
#include "core/widgets/card_grid.h"
#include "features/projects/presentation/dashboard_screen.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"
#include "shared_providers/database_providers.h"

using namespace korvane;
using namespace korvane::bench;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Measures how long one SyncEngine cycle takes to pull kPulled payments with no dashboard, with
// one constructed, and with one shown and filled. For each case pull() builds a Rig around a fresh
// copy of the template file, opens the screen over the same path, and times the cycle on a steady
// clock while the event loop keeps serving the screen. The seconds go into g_seconds by case, and
// main() turns them into ratios once the benchmarks have run.
const int kScale = std::max(1, qEnvironmentVariableIntValue("KORVANE_BENCH_SYNC_SCALE"));
// An unset or non-numeric variable reads as 0, which std::max raises to 1 so that this division
// holds; a scale of 10 gives 10,000 payments.
const int kPulled = 100000 / kScale;

// The order is also the index into g_seconds: main() reads slots 0, 1 and 2 as nothing, open and
// shown.
enum class Dashboard { none, open, shown };

double g_seconds[3] = {0, 0, 0};

struct Template {
  QTemporaryDir dir;
  std::unique_ptr<OfficeFile> file;
  Template() { file = std::make_unique<OfficeFile>(dir.filePath(QStringLiteral("template.sqlite"))); }
};

std::unique_ptr<Template> g_template;

Template& office() {
  if (!g_template) g_template = std::make_unique<Template>();
  return *g_template;
}

template <typename T>
T waitTask(QCoro::Task<T>&& task) {
  std::optional<T> result;
  QEventLoop loop;
  [](QCoro::Task<T> t, std::optional<T>& out, QEventLoop& l) -> QCoro::Task<> {
    out = co_await std::move(t);
    l.quit();
  }(std::move(task), result, loop);
  // QCoro tasks start at once, so this one may already be done. Its quit() then came before exec()
  // and had no effect, and entering the loop would wait forever.
  if (!result) loop.exec();
  return std::move(*result);
}

// The engine over a copy of the office's file, signed in to a stand-in that
// holds the payments to pull.
struct Rig {
  QTemporaryDir dir;
  standin::StandinServer server;
  InMemorySessionStorage session;
  QString path;
  std::unique_ptr<AppDatabase> db;
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<SyncStateStore> state;
  std::unique_ptr<SyncEngine> engine;

  Rig() {
    path = dir.filePath(QStringLiteral("korvane.sqlite"));
    // A fresh copy keeps an earlier pull's rows out of this one. It must be in place before
    // AppDatabase opens the path.
    QFile::copy(office().file->path, path);
    server.addUser({"u-1", "rana", "secret", "رنا", "admin"});
    for (int i = 0; i < kPulled; ++i) {
      const QString id = QStringLiteral("pulled-%1").arg(i);
      server.syncRecords().put("funder_payments", id.toStdString(),
                               QJsonObject{{"id", id},
                                           {"project_id", OfficeFile::projectId(i % OfficeFile::kProjects)},
                                           {"amount", 250.5 + i % 17},
                                           {"currency", i % 4 ? "USD" : "SYP"},
                                           {"date", "2024-05-01"},
                                           {"note", QJsonValue::Null}});
    }
    server.start();
    db = std::make_unique<AppDatabase>(path);
    api = std::make_unique<ApiClient>(session, ApiConfig::forServer(QString::fromStdString(server.serverAddress())));
    state = std::make_unique<SyncStateStore>(dir.path());
    engine = std::make_unique<SyncEngine>(*api, *db, session, *state);
    // waitTask() keeps its result in an optional and so needs a value type, hence the bool from a
    // coroutine that has nothing to report.
    waitTask([](InMemorySessionStorage& s, QString token) -> QCoro::Task<bool> {
      co_await s.saveAccessToken(token);
      co_return true;
    }(session, QString::fromStdString(server.issueToken("u-1"))));
  }
  ~Rig() {
    engine.reset();
    api.reset();
    db->close();
  }
};

void pull(benchmark::State& state, Dashboard dashboard) {
  for (auto _ : state) {
    state.PauseTiming();
    Rig rig;
    std::unique_ptr<ProviderScope> scope;
    std::unique_ptr<DashboardScreen> screen;
    if (dashboard != Dashboard::none) {
      scope = std::make_unique<ProviderScope>();
      // Set before the screen is built from the scope, so that its providers find the file the
      // engine writes to.
      scope->overrideWithValue(databaseFilePathProvider, rig.path);
      screen = std::make_unique<DashboardScreen>(*scope);
    }
    if (dashboard == Dashboard::shown) {
      screen->setAttribute(Qt::WA_DontShowOnScreen);
      screen->resize(1400, 900);
      screen->show();
      // The grid may not exist yet, so it is looked up again on each check. The count shows that
      // the projects have loaded, the non-empty list that cards were really built.
      runEventsUntil([&] {
        auto* grid = screen->findChild<CardGrid*>(QStringLiteral("projectGrid"));
        return grid && grid->cardCount() == OfficeFile::kProjects && !grid->cards().isEmpty();
      });
    }
    waitForQuietWorker(*rig.db);
    state.ResumeTiming();
    const auto start = SteadyClock::now();
    // waitTask() spins an event loop on this thread, so work the open screen does here in answer
    // to the sync counts in the measured time.
    const auto report = waitTask(rig.engine->runCycle());
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    state.PauseTiming();
    // An empty report means the engine was busy. A short pull aborts too, since a rate worked out
    // from kPulled would be wrong for it.
    if (!report || report->error || report->pulled != kPulled) {
      std::fprintf(stderr, "the cycle failed: %s\n", report ? qPrintable(report->toString()) : "busy");
      std::abort();
    }
    g_seconds[int(dashboard)] = seconds;
    state.counters["records/s"] = kPulled / seconds;
    state.counters["worker jobs"] = double(rig.db->workerStatistics().jobs);
    // The screen uses the scope, so it goes first. Objects it left to deleteLater() are deleted by
    // the explicit send, while the scope still exists.
    screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scope.reset();
    state.ResumeTiming();
  }
}

void BM_PullNothingOpen(benchmark::State& state) { pull(state, Dashboard::none); }
void BM_PullDashboardOpen(benchmark::State& state) { pull(state, Dashboard::open); }
void BM_PullDashboardShown(benchmark::State& state) { pull(state, Dashboard::shown); }

// Real time is used because database work done on the worker thread would not show in this
// thread's CPU time.
BENCHMARK(BM_PullNothingOpen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PullDashboardOpen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PullDashboardShown)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\npull of %d records: nothing open %.2f s, dashboard open %.2f s (open / nothing = %.2f)\n", kPulled,
              g_seconds[0], g_seconds[1], g_seconds[1] / g_seconds[0]);
  // The slot is still 0 when a benchmark filter left the shown case out.
  if (g_seconds[2] > 0)
    std::printf("pull of %d records: dashboard shown %.2f s (shown / nothing = %.2f)\n", kPulled, g_seconds[2],
                g_seconds[2] / g_seconds[0]);
  benchmark::Shutdown();
  g_template.reset();
  return 0;
}
