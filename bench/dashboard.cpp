// The dashboard of a large office (1,000 projects, 100,000 payments, or
// KORVANE_BENCH_PAYMENTS): the real DashboardScreen from its construction
// until every card shows its funder figure, beside the floor of any read of
// the same sums (one plain scan of each payment table summed in a hash map)
// and one raw SUM … GROUP BY project_id, currency over the same payments; and the time the database worker spends after
// one payment is saved while the dashboard is open.
//
// The file is opened once by a database object that outlives the screens, so
// the figures measured are the screen's reads, not the opening of the file.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/support/office_fixture.h"
#include "core/state/provider_scope.h"
#include "core/widgets/card_grid.h"
#include "core/widgets/money_displays.h"
#include "features/projects/domain/usecases/compute_totals_usecase.h"
#include "features/projects/presentation/dashboard_screen.h"
#include "features/projects/presentation/dashboard_totals.h"
#include "features/projects/presentation/project_providers.h"
#include "shared_providers/database_providers.h"

using namespace korvane;
using namespace korvane::bench;

namespace {

// The payments of the office file: KORVANE_BENCH_PAYMENTS, 100,000 unless set.
int benchPayments() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("KORVANE_BENCH_PAYMENTS", &ok);
  return ok && n > 0 ? n : OfficeFile::kPayments;
}

// The folder of the office file: KORVANE_BENCH_DIR keeps it between runs (a
// file of 1,500,000 payments takes minutes to build); a temporary one else.
QString benchFolder(const QTemporaryDir& temporary) {
  const QString kept = qEnvironmentVariable("KORVANE_BENCH_DIR");
  return kept.isEmpty() ? temporary.path() : kept;
}

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<OfficeFile> file;
  std::unique_ptr<AppDatabase> keeper;  // keeps the worker and its connection open

  Fixture() {
    const int payments = benchPayments();
    file = std::make_unique<OfficeFile>(
        QDir(benchFolder(dir)).filePath(QStringLiteral("office-%1.sqlite").arg(payments)), payments);
    std::printf("office file: %d payments, %lld bytes\n", payments, QFileInfo(file->path).size());
    keeper = std::make_unique<AppDatabase>(file->path);
    awaitSleeping(keeper->run([](Tx& tx) { return tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); }));
  }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
  if (!g_fixture) g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

bool near(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

// The dashboard of a fresh provider scope over the fixture's file.
struct OpenDashboard {
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<DashboardScreen> screen;
  QPointer<CardGrid> grid;
  std::vector<QPointer<CurrencyDual>> received;
  std::vector<double> expected;

  OpenDashboard() {
    scope = std::make_unique<ProviderScope>();
    scope->overrideWithValue(databaseFilePathProvider, fixture().file->path);
    screen = std::make_unique<DashboardScreen>(*scope);
    // At the size of an office's screen: the grid builds the cards its view reaches.
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->resize(1400, 900);
    screen->show();
  }
  ~OpenDashboard() {
    screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scope.reset();
  }

  // True once every card built (those the view reaches) shows its
  // project's funder total in dollars.
  bool allFiguresShown() {
    auto* now = screen->findChild<CardGrid*>(QStringLiteral("projectGrid"));
    if (!now) return false;
    if (now != grid || received.size() != std::size_t(now->cards().size())) {
      grid = now;
      received.clear();
      expected.clear();
      for (QWidget* card : grid->cards()) {
        const auto duals = card->findChildren<CurrencyDual*>();
        if (duals.isEmpty()) return false;
        received.push_back(duals.front());
        expected.push_back(fixture().file->receivedUsd.value(card->objectName().mid(12)));
      }
    }
    if (grid->cardCount() != OfficeFile::kProjects || received.empty()) return false;
    for (std::size_t i = 0; i < received.size(); ++i) {
      if (!received[i] || !near(received[i]->usdLine()->value(), expected[i])) return false;
    }
    return true;
  }
};

void BM_DashboardFirstData(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto dashboard = std::make_unique<OpenDashboard>();
    runEventsUntil([&] { return dashboard->allFiguresShown(); });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    dashboard.reset();
    waitForQuietWorker(*fixture().keeper, 50);
    state.ResumeTiming();
  }
}

// Resident memory of this process in MB: its peak so far ("VmHWM") or now
// ("VmRSS"), from /proc/self/status; 0 where there is no such file.
double residentMb(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  double kb = 0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atof(line + n + 1);
  }
  std::fclose(status);
  return kb / 1024.0;
}

// After the first figures: the grid scrolled by the mouse wheel from top to
// bottom and back, every card shown on the way showing its figure; the
// median time of one wheel step and the process's peak resident memory.
void BM_DashboardScrollToEnd(benchmark::State& state) {
  fixture();
  std::vector<double> stepMs;
  for (auto _ : state) {
    state.PauseTiming();
    auto dashboard = std::make_unique<OpenDashboard>();
    runEventsUntil([&] { return dashboard->allFiguresShown(); });
    auto* area = dashboard->grid->findChild<QScrollArea*>();
    auto* bar = area->verticalScrollBar();
    QWidget* viewport = area->viewport();
    // One notch of the wheel over the middle of the cards.
    auto wheel = [&](int delta) {
      const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
      QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      const auto before = std::chrono::steady_clock::now();
      QCoreApplication::sendEvent(viewport, &event);
      QCoreApplication::processEvents();
      stepMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    };
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    while (bar->value() < bar->maximum()) wheel(-120);
    // The cards on screen now, each with its figure.
    dashboard->grid = nullptr;
    runEventsUntil([&] { return dashboard->allFiguresShown(); });
    while (bar->value() > bar->minimum()) wheel(120);
    dashboard->grid = nullptr;
    runEventsUntil([&] { return dashboard->allFiguresShown(); });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    state.counters["cards_at_top"] = double(dashboard->grid->cards().size());
    state.counters["rss_mb"] = residentMb("VmRSS");
    dashboard.reset();
    waitForQuietWorker(*fixture().keeper, 50);
    state.ResumeTiming();
  }
  std::sort(stepMs.begin(), stepMs.end());
  state.counters["wheel_steps"] = double(stepMs.size()) / double(state.iterations());
  state.counters["wheel_step_median_ms"] = stepMs.empty() ? 0.0 : stepMs[stepMs.size() / 2];
  state.counters["wheel_step_p95_ms"] = stepMs.empty() ? 0.0 : stepMs[stepMs.size() * 95 / 100];
  state.counters["max_rss_mb"] = residentMb("VmHWM");
}

// The dashboard's data alone, without its widgets: the live project list and
// every card's totals, from a fresh provider scope until both hold a value.
void BM_DashboardDataWithoutWidgets(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto scope = std::make_unique<ProviderScope>();
    scope->overrideWithValue(databaseFilePathProvider, fixture().file->path);
    auto projects = scope->get(allProjectsProvider, {});
    auto totals = scope->get(dashboardTotalsProvider, {});
    runEventsUntil([&] { return projects->state().hasValue() && totals->state().hasValue(); });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    projects.reset();
    totals.reset();
    scope.reset();
    waitForQuietWorker(*fixture().keeper, 50);
    state.ResumeTiming();
  }
}

// The grouped read of every card's totals on the worker, alone.
void BM_GroupedTotalsRead(benchmark::State& state) {
  ComputeTotalsUsecase usecase(*fixture().keeper);
  std::size_t projects = 0;
  for (auto _ : state) projects = awaitSleeping(usecase.callAll()).size();
  state.counters["projects"] = double(projects);
}

// The floor of any read of every project's payment sums: one plain scan of
// each payment table's live rows on a connection of its own, summed per
// project and currency in a hash map with plain additions.
class ScanAndHash {
 public:
  explicit ScanAndHash(const QString& path) {
    sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    for (const char* q : {
             "SELECT project_id, currency, amount FROM workshop_payments WHERE is_deleted = 0",
             "SELECT project_id, currency, amount FROM supplier_payments WHERE is_deleted = 0",
             "SELECT project_id, currency, amount FROM funder_payments WHERE is_deleted = 0",
         }) {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(m_db, q, -1, &s, nullptr);
      m_statements.push_back(s);
    }
  }
  ~ScanAndHash() {
    for (auto* s : m_statements) sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
  }
  // The number of (table, project) sums.
  std::size_t run() {
    struct Hash {
      using is_transparent = void;
      std::size_t operator()(std::string_view v) const noexcept { return std::hash<std::string_view>{}(v); }
    };
    const std::string_view syp = "سوري";
    std::size_t groups = 0;
    for (auto* s : m_statements) {
      std::unordered_map<std::string, std::array<double, 2>, Hash, std::equal_to<>> sums;
      while (sqlite3_step(s) == SQLITE_ROW) {
        const std::string_view project(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                                       std::size_t(sqlite3_column_bytes(s, 0)));
        auto it = sums.find(project);
        if (it == sums.end()) it = sums.emplace(std::string(project), std::array<double, 2>{}).first;
        const std::string_view currency(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                        std::size_t(sqlite3_column_bytes(s, 1)));
        it->second[currency == syp ? 1 : 0] += sqlite3_column_double(s, 2);
      }
      sqlite3_reset(s);
      groups += sums.size();
    }
    return groups;
  }

 private:
  sqlite3* m_db = nullptr;
  std::vector<sqlite3_stmt*> m_statements;
};

void BM_ScanAndHashFloor(benchmark::State& state) {
  ScanAndHash floor(fixture().file->path);
  std::size_t groups = 0;
  for (auto _ : state) groups = floor.run();
  state.counters["groups"] = double(groups);
  state.counters["payments"] = double(benchPayments());
}

void BM_RawSumGroupByProjectAndCurrency(benchmark::State& state) {
  RawGroupedSums raw(fixture().file->path);
  double total = 0;
  for (auto _ : state) total = raw.run();
  benchmark::DoNotOptimize(total);
}

// A dashboard just opened and left alone for 10 s after its first figures:
// the jobs the worker runs meanwhile (none are needed while nothing is
// committed).
void BM_DashboardIdle(benchmark::State& state) {
  fixture();
  qint64 jobs = 0;
  double busyMs = 0;
  for (auto _ : state) {
    auto dashboard = std::make_unique<OpenDashboard>();
    runEventsUntil([&] { return dashboard->allFiguresShown(); });
    AppDatabase& db = dashboard->scope->read(databaseProvider);
    const auto before = db.workerStatistics();
    runEventsFor(10000);
    const auto after = db.workerStatistics();
    jobs += after.jobs - before.jobs;
    busyMs += std::chrono::duration<double, std::milli>(after.busy - before.busy).count();
    dashboard.reset();
    waitForQuietWorker(*fixture().keeper, 50);
  }
  state.counters["worker_jobs"] = double(jobs) / double(state.iterations());
  state.counters["worker_busy_ms"] = busyMs / double(state.iterations());
}

// One funder payment saved while the dashboard shows every card: the time
// the worker then spends (the save included) until it falls quiet, and how
// long the card took to show the new figure (first_card_ms for the first save
// after opening). The saved payments are taken out again at the end, so that
// a repetition finds the file as the fixture made it.
void BM_WorkerBusyAfterPaymentSave(benchmark::State& state) {
  auto& f = fixture();
  auto dashboard = std::make_unique<OpenDashboard>();
  runEventsUntil([&] { return dashboard->allFiguresShown(); });
  AppDatabase& db = dashboard->scope->read(databaseProvider);
  waitForQuietWorker(db);
  const int card = 10;
  const QString project = dashboard->grid->cards().at(card)->objectName().mid(12);
  int n = 0;
  double reactionSeconds = 0;
  double firstReactionSeconds = -1;
  qint64 jobs = 0;
  for (auto _ : state) {
    const auto before = db.workerStatistics();
    const double shown = dashboard->received[card]->usdLine()->value();
    const auto start = std::chrono::steady_clock::now();
    awaitSleeping(db.transaction([project, i = n++](Tx& tx) {
      tx.insert(FunderPaymentsTableCompanion::insert({.id = QStringLiteral("bench-save-%1").arg(i),
                                                      .projectId = project,
                                                      .amount = 10.0,
                                                      .currency = QStringLiteral("دولار"),
                                                      .date = OfficeFile::hour(i),
                                                      .createdAt = OfficeFile::hour(i),
                                                      .updatedAt = OfficeFile::hour(i)}));
    }));
    runEventsUntil([&] { return !near(dashboard->received[card]->usdLine()->value(), shown); });
    const double reaction = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (firstReactionSeconds < 0) firstReactionSeconds = reaction;
    reactionSeconds += reaction;
    waitForQuietWorker(db);
    const auto after = db.workerStatistics();
    jobs += after.jobs - before.jobs;
    state.SetIterationTime(std::chrono::duration<double>(after.busy - before.busy).count());
  }
  state.counters["jobs"] = double(jobs) / double(state.iterations());
  state.counters["card_ms"] = 1000.0 * reactionSeconds / double(state.iterations());
  state.counters["first_card_ms"] = 1000.0 * firstReactionSeconds;
  dashboard.reset();
  awaitSleeping(
      f.keeper->transaction([](Tx& tx) { tx.execute("DELETE FROM funder_payments WHERE id LIKE 'bench-save-%'"); }));
  waitForQuietWorker(*f.keeper, 50);
}

BENCHMARK(BM_DashboardFirstData)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScanAndHashFloor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DashboardScrollToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DashboardDataWithoutWidgets)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GroupedTotalsRead)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RawSumGroupByProjectAndCurrency)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DashboardIdle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WorkerBusyAfterPaymentSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_fixture.reset();
  return 0;
}
