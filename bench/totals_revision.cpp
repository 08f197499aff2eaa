// A project with 100,000 payments spread over workshops, suppliers and the
// funder: the cost of one tick of the project-totals revision after a write
// (commit to emission), and of reading the project's three payment lists
// once, beside a raw SUM … GROUP BY currency over the same rows.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "bench/support/database_bench.h"
#include "bench/support/project_payments_fixture.h"
#include "core/database/app_database.h"
#include "core/database/daos/payments_dao.h"
#include "core/database/project_totals_revision.h"

using namespace korvane;
using korvane::bench::await;

namespace {

constexpr int kPayments = 100000;
constexpr int kParties = 20;  // workshops and suppliers each
const QString kProject = QStringLiteral("bench-project");

FunderPaymentsTableCompanion funderPayment(int n) { return korvane::bench::benchFunderPayment(kProject, n); }

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  int next = 0;

  Fixture() {
    db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("korvane.sqlite")));
    await(db->transaction([](Tx& tx) { korvane::bench::seedProjectPayments(tx, kProject, kPayments, kParties); }));
    next = kPayments;
  }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
  if (!g_fixture) g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

// Commit of one funder payment to the counter's next value.
void BM_TotalsRevisionTickAfterWrite(benchmark::State& state) {
  auto& f = fixture();
  PaymentsDao dao(*f.db);
  int ticks = 0;
  auto sub = watchProjectTotalsRevision(*f.db, kProject).listen([&](const int& value) { ticks = value; });
  while (ticks < 8) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

  korvane::bench::timeCommitToReaction(
      state, *f.db,
      [&] {
        const int n = f.next++;
        return [&dao, n](Tx& tx) { dao.insertFunderPayment(tx, funderPayment(n)); };
      },
      [&] { return ticks; });
}

// What a totals computation reads on each tick: the three payment lists.
void BM_ReadProjectPaymentListsOnce(benchmark::State& state) {
  auto& f = fixture();
  PaymentsDao dao(*f.db);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto workshops = dao.getWorkshopPaymentsByProject(kProject);
    auto suppliers = dao.getSupplierPaymentsByProject(kProject);
    auto funder = dao.getFunderPaymentsByProject(kProject);
    rows = await(workshops).size() + await(suppliers).size() + await(funder).size();
  }
  state.counters["rows"] = double(rows);
}

// The reference: the per-currency sums straight from SQLite.
void BM_RawSumGroupByCurrency(benchmark::State& state) {
  korvane::bench::rawSumGroupByCurrency(state, fixture().db->filePath(), kProject);
}

BENCHMARK(BM_TotalsRevisionTickAfterWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ReadProjectPaymentListsOnce)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RawSumGroupByCurrency)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) { return korvane::bench::runDatabaseBenchmarks(argc, argv, g_fixture); }
