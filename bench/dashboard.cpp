// The dashboard of a large office (1,000 projects, 100,000 payments): the
// real DashboardScreen from its construction until every card shows its
// funder figure, beside one raw SUM … GROUP BY project_id, currency over the
// same payments; and the time the database worker spends after one payment
// is saved while the dashboard is open.
//
// The file is opened once by a database object that outlives the screens, so
// the figures measured are the screen's reads, not the opening of the file.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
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

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<OfficeFile> file;
  std::unique_ptr<AppDatabase> keeper;  // keeps the worker and its connection open

  Fixture() {
    file = std::make_unique<OfficeFile>(dir.filePath(QStringLiteral("korvane.sqlite")));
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

// After the first figures: the grid scrolled from top to bottom a view's
// height at a time, every card built on the way showing its figure.
void BM_DashboardScrollToEnd(benchmark::State& state) {
  fixture();
  for (auto _ : state) {
    state.PauseTiming();
    auto dashboard = std::make_unique<OpenDashboard>();
    runEventsUntil([&] { return dashboard->allFiguresShown(); });
    auto* bar = dashboard->grid->findChild<QScrollArea*>()->verticalScrollBar();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    while (bar->value() < bar->maximum() || int(dashboard->grid->cards().size()) < OfficeFile::kProjects) {
      bar->setValue(bar->value() + bar->pageStep());
      QCoreApplication::processEvents();
    }
    runEventsUntil([&] { return dashboard->allFiguresShown(); });
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    dashboard.reset();
    waitForQuietWorker(*fixture().keeper, 50);
    state.ResumeTiming();
  }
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
