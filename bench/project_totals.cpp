// A project with 100,000 payments over workshops, suppliers and the funder,
// a latest statement with items, and conversions: one recomputation of the
// local totals and the expense breakdown (what every revision tick costs),
// beside a raw SUM … GROUP BY currency over the same payments.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

#include "bench/support/database_bench.h"
#include "bench/support/project_payments_fixture.h"
#include "core/database/app_database.h"
#include "features/projects/domain/usecases/compute_expense_breakdown_usecase.h"
#include "features/projects/domain/usecases/compute_totals_usecase.h"

using namespace korvane;
using korvane::bench::await;

namespace {

constexpr int kPayments = 100000;
constexpr int kParties = 20;  // workshops and suppliers each
const QString kProject = QStringLiteral("bench-project");

using korvane::bench::benchHour;

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;

  Fixture() {
    db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("korvane.sqlite")));
    await(db->transaction([](Tx& tx) {
      korvane::bench::seedProjectPayments(tx, kProject, kPayments, kParties);
      for (int s = 0; s < 3; ++s) {
        const QString id = QStringLiteral("st-%1").arg(s);
        tx.insert(StatementsTableCompanion::insert({.id = id,
                                                    .projectId = kProject,
                                                    .title = QStringLiteral("كشف"),
                                                    .date = benchHour(s),
                                                    .periodFrom = benchHour(s),
                                                    .periodTo = benchHour(s),
                                                    .executionFeePercent = 10.0,
                                                    .createdAt = benchHour(s),
                                                    .updatedAt = benchHour(s)}));
        for (int i = 0; i < 30; ++i) {
          // Every third line is a party's total, the others the statement's own items.
          const QString description = i % 3 ? QStringLiteral("بند %1").arg(i) : QStringLiteral("ورشة %1").arg(i);
          tx.insert(StatementItemsTableCompanion::insert({.id = QStringLiteral("si-%1-%2").arg(s).arg(i),
                                                          .statementId = id,
                                                          .description = description,
                                                          .entryType = QStringLiteral("expense"),
                                                          .amountUsd = 10.0 * i,
                                                          .amountSyp = 1000.0 * i,
                                                          .date = benchHour(s),
                                                          .createdAt = benchHour(s),
                                                          .updatedAt = benchHour(s)}));
        }
      }
      for (int c = 0; c < 50; ++c) {
        tx.insert(
            ConversionsTableCompanion::insert({.id = QStringLiteral("cv-%1").arg(c),
                                               .projectId = kProject,
                                               .type = c % 2 ? QStringLiteral("sell_usd") : QStringLiteral("buy_usd"),
                                               .amountUsd = 100.0,
                                               .amountSyp = 1500000.0,
                                               .rate = 15000.0,
                                               .date = benchHour(c),
                                               .createdAt = benchHour(c),
                                               .updatedAt = benchHour(c)}));
      }
    }));
  }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
  if (!g_fixture) g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

// What one tick of the revision recomputes for the overview: totals and breakdown.
void BM_TotalsAndBreakdown(benchmark::State& state) {
  auto& f = fixture();
  ComputeTotalsUsecase totals(*f.db);
  ComputeExpenseBreakdownUsecase breakdown(*f.db);
  double paid = 0;
  std::size_t slices = 0;
  for (auto _ : state) {
    auto t = totals.call(kProject);
    auto b = breakdown.call(kProject);
    paid = await(t).paid.usd;
    const ExpenseBreakdown split = await(b);
    slices = split.usd.size() + split.syp.size();
  }
  benchmark::DoNotOptimize(paid);
  state.counters["slices"] = double(slices);
}

// The reference: the per-currency sums of the three payment tables straight from SQLite.
void BM_RawSumGroupByCurrency(benchmark::State& state) {
  korvane::bench::rawSumGroupByCurrency(state, fixture().db->filePath(), kProject);
}

BENCHMARK(BM_TotalsAndBreakdown)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_RawSumGroupByCurrency)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_fixture.reset();  // closes the database while the application still exists
  return 0;
}
