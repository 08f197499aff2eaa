// 100,000 workshop payments of one project read once through the DAO (on the
// worker, as a future awaited on the UI thread), beside a raw sqlite3_step
// loop that reads the same columns into plain structs on the same file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "bench/support/database_bench.h"
#include "core/database/app_database.h"
#include "core/database/daos/payments_dao.h"

using namespace korvane;
using korvane::bench::await;

namespace {

constexpr int kPayments = 100000;
const QString kProject = QStringLiteral("bench-project");
const QString kWorkshop = QStringLiteral("bench-workshop");

QDateTime hour(int n) { return QDateTime::fromSecsSinceEpoch(1700000000 + qint64(n) * 3600, Qt::UTC); }

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;

  Fixture() {
    db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("korvane.sqlite")));
    await(db->transaction([](Tx& tx) {
      tx.insert(ProjectsTableCompanion::insert({.id = kProject,
                                                .name = QStringLiteral("مشروع"),
                                                .type = QStringLiteral("هيكل"),
                                                .createdAt = hour(0),
                                                .updatedAt = hour(0)}));
      tx.insert(WorkshopsTableCompanion::insert({.id = kWorkshop,
                                                 .projectId = kProject,
                                                 .name = QStringLiteral("ورشة"),
                                                 .category = QStringLiteral("كهرباء"),
                                                 .createdAt = hour(0),
                                                 .updatedAt = hour(0)}));
      for (int i = 0; i < kPayments; ++i) {
        tx.insert(WorkshopPaymentsTableCompanion::insert(
            {.id = QStringLiteral("wp-%1").arg(i),
             .workshopId = kWorkshop,
             .projectId = kProject,
             .amount = 100.0 + i,
             .currency = i % 3 ? QStringLiteral("دولار") : QStringLiteral("سوري"),
             .date = hour(i),
             .note = std::optional<QString>(QStringLiteral("دفعة")),
             .createdAt = hour(i),
             .updatedAt = hour(i)}));
      }
    }));
  }
};

std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
  if (!g_fixture) g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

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
