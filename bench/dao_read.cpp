// 100,000 workshop payments of one project read once through the DAO (on the
// worker, as a future awaited on the UI thread), beside a raw sqlite3_step
// loop that reads the same columns into plain structs on the same file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <memory>
#include <optional>

#include "bench/support/database_bench.h"
#include "bench/support/workshop_payments_fixture.h"
#include "core/database/app_database.h"
#include "core/database/daos/payments_dao.h"

using namespace korvane;
using namespace korvane::bench;

namespace {

constexpr int kPayments = 100000;

WorkshopPaymentsFixture& fixture() { return korvane::bench::fixture(kPayments); }

void BM_DaoReadOnce(benchmark::State& state) {
  auto& f = fixture();
  PaymentsDao dao(*f.db);
  std::size_t rows = 0;
  for (auto _ : state) {
    auto list = await(dao.getWorkshopPaymentsByProject(kProject));
    rows = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["rows"] = double(rows);
}

// The reference: every column of the same rows into plain structs (texts as
// QString, times as whole seconds).
void BM_RawSqliteStepLoop(benchmark::State& state) {
  auto& f = fixture();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(f.db->filePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, "SELECT * FROM workshop_payments WHERE project_id = ? AND is_deleted = 0", -1, &stmt,
                     nullptr);
  const QByteArray project = kProject.toUtf8();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto list = korvane::bench::readPlainPayments(stmt, project);
    rows = list.size();
    benchmark::DoNotOptimize(list);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(raw);
  state.counters["rows"] = double(rows);
}

BENCHMARK(BM_DaoReadOnce)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RawSqliteStepLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) { return korvane::bench::runDatabaseBenchmarks(argc, argv, g_fixture); }
