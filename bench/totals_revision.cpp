// A project with 100,000 payments spread over workshops, suppliers and the
// funder: the cost of one tick of the project-totals revision after a write
// (commit to emission), and of reading the project's three payment lists
// once, beside a raw SUM … GROUP BY currency over the same rows.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "bench/support/database_bench.h"
#include "core/database/app_database.h"
#include "core/database/daos/payments_dao.h"
#include "core/database/project_totals_revision.h"

using namespace korvane;
using korvane::bench::await;

namespace {

constexpr int kPayments = 100000;
constexpr int kParties = 20;  // workshops and suppliers each
const QString kProject = QStringLiteral("bench-project");

QDateTime hour(int n) { return QDateTime::fromSecsSinceEpoch(1700000000 + qint64(n) * 3600); }
QString currencyOf(int n) { return n % 3 ? QStringLiteral("دولار") : QStringLiteral("سوري"); }

FunderPaymentsTableCompanion funderPayment(int n) {
  return FunderPaymentsTableCompanion::insert({.id = QStringLiteral("f-%1").arg(n),
                                               .projectId = kProject,
                                               .amount = 1000.0 + n,
                                               .currency = currencyOf(n),
                                               .date = hour(n),
                                               .createdAt = hour(n),
                                               .updatedAt = hour(n)});
}

struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  int next = 0;

  Fixture() {
    db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("korvane.sqlite")));
    await(db->transaction([](Tx& tx) {
      tx.insert(ProjectsTableCompanion::insert({.id = kProject,
                                                .name = QStringLiteral("مشروع"),
                                                .type = QStringLiteral("هيكل"),
                                                .createdAt = hour(0),
                                                .updatedAt = hour(0)}));
      for (int p = 0; p < kParties; ++p) {
        tx.insert(WorkshopsTableCompanion::insert({.id = QStringLiteral("w-%1").arg(p),
                                                   .projectId = kProject,
                                                   .name = QStringLiteral("ورشة %1").arg(p),
                                                   .category = QStringLiteral("كهرباء"),
                                                   .createdAt = hour(p),
                                                   .updatedAt = hour(p)}));
        tx.insert(SuppliersTableCompanion::insert({.id = QStringLiteral("s-%1").arg(p),
                                                   .projectId = kProject,
                                                   .name = QStringLiteral("مورد %1").arg(p),
                                                   .material = QStringLiteral("حديد"),
                                                   .createdAt = hour(p),
                                                   .updatedAt = hour(p)}));
      }
      for (int i = 0; i < kPayments; ++i) {
        const QString party = QString::number(i % kParties);
        switch (i % 3) {
          case 0:
            tx.insert(WorkshopPaymentsTableCompanion::insert({.id = QStringLiteral("wp-%1").arg(i),
                                                              .workshopId = "w-" + party,
                                                              .projectId = kProject,
                                                              .amount = 100.0 + i,
                                                              .currency = currencyOf(i),
                                                              .date = hour(i),
                                                              .createdAt = hour(i),
                                                              .updatedAt = hour(i)}));
            break;
          case 1:
            tx.insert(SupplierPaymentsTableCompanion::insert({.id = QStringLiteral("sp-%1").arg(i),
                                                              .supplierId = "s-" + party,
                                                              .projectId = kProject,
                                                              .amount = 50.0 + i,
                                                              .currency = currencyOf(i),
                                                              .date = hour(i),
                                                              .createdAt = hour(i),
                                                              .updatedAt = hour(i)}));
            break;
          default:
            tx.insert(funderPayment(i));
        }
      }
    }));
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
  auto& f = fixture();
  sqlite3* raw = nullptr;
  sqlite3_open_v2(f.db->filePath().toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  const char* queries[] = {
      "SELECT currency, SUM(amount) FROM workshop_payments WHERE project_id = ? AND is_deleted = 0 GROUP BY currency",
      "SELECT currency, SUM(amount) FROM supplier_payments WHERE project_id = ? AND is_deleted = 0 GROUP BY currency",
      "SELECT currency, SUM(amount) FROM funder_payments WHERE project_id = ? AND is_deleted = 0 GROUP BY currency",
  };
  std::vector<sqlite3_stmt*> stmts;
  for (const char* q : queries) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, q, -1, &s, nullptr);
    stmts.push_back(s);
  }
  const QByteArray project = kProject.toUtf8();
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (auto* s : stmts) {
      sqlite3_bind_text(s, 1, project.constData(), int(project.size()), SQLITE_STATIC);
      while (sqlite3_step(s) == SQLITE_ROW) total += sqlite3_column_double(s, 1);
      sqlite3_reset(s);
    }
    benchmark::DoNotOptimize(total);
  }
  for (auto* s : stmts) sqlite3_finalize(s);
  sqlite3_close_v2(raw);
}

BENCHMARK(BM_TotalsRevisionTickAfterWrite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ReadProjectPaymentListsOnce)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RawSumGroupByCurrency)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) { return korvane::bench::runDatabaseBenchmarks(argc, argv, g_fixture); }
