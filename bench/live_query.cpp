// A live list of 10,000 workshop payments: the time from the commit of one
// new payment to the emission of the refreshed list on the UI thread, beside
// the same SELECT run through the worker as a one-shot read and with raw
// sqlite3 calls on the same file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "bench/support/database_bench.h"
#include "bench/support/workshop_payments_fixture.h"
#include "core/database/app_database.h"
#include "core/database/daos/payments_dao.h"

using namespace korvane;
using namespace korvane::bench;

namespace {

constexpr int kPayments = 10000;

WorkshopPaymentsFixture& fixture() { return korvane::bench::fixture(kPayments); }

void BM_LiveListRefreshAfterCommit(benchmark::State& state) {
  auto& f = fixture();
  PaymentsDao dao(*f.db);
  int emissions = 0;
  std::size_t rows = 0;
  auto sub = dao.watchWorkshopPayments(kWorkshop).listen([&](const std::vector<WorkshopPaymentRow>& list) {
    ++emissions;
    rows = list.size();
  });
  while (emissions == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

  korvane::bench::timeCommitToReaction(
      state, *f.db,
      [&] {
        const int n = f.next++;
        return [&dao, n](Tx& tx) { dao.insertWorkshopPayment(tx, payment(n)); };
      },
      [&] { return emissions; });
  state.counters["rows"] = double(rows);
}

void BM_OneShotSelectThroughWorker(benchmark::State& state) {
  auto& f = fixture();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto list = await(f.db->run([](Tx& tx) {
      return tx.select<WorkshopPaymentRow>(
          "SELECT * FROM \"workshop_payments\" WHERE \"workshop_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" DESC",
          kWorkshop);
    }));
    rows = list.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["rows"] = double(rows);
}

// The reference: the same SELECT with raw sqlite3 calls, every column read.
void BM_RawSqliteSelect(benchmark::State& state) {
  auto& f = fixture();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(f.db->filePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw, "SELECT * FROM workshop_payments WHERE workshop_id = ? AND is_deleted = 0 ORDER BY date DESC",
                     -1, &stmt, nullptr);
  const QByteArray workshop = kWorkshop.toUtf8();
  std::size_t rows = 0;
  for (auto _ : state) {
    auto list = korvane::bench::readPlainPayments(stmt, workshop);
    rows = list.size();
    benchmark::DoNotOptimize(list);
  }
  sqlite3_finalize(stmt);
  sqlite3_close_v2(raw);
  state.counters["rows"] = double(rows);
}

BENCHMARK(BM_LiveListRefreshAfterCommit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_OneShotSelectThroughWorker)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_RawSqliteSelect)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) { return korvane::bench::runDatabaseBenchmarks(argc, argv, g_fixture); }
