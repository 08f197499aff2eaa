// One user save as the repositories make it: insert of a payment row and its
// outbox row in one transaction through the database worker, beside the same
// two INSERTs made with raw sqlite3 calls on a connection with the same
// settings, in the same run.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/database/app_database.h"
#include "core/database/daos/sync_dao.h"

using namespace korvane;

namespace {

// Times one save, a payment row plus its outbox row in a single transaction, through AppDatabase
// and through raw sqlite3. setUp() makes two files in one temporary directory, with the same
// schema and the same parent project and workshop, and must run before the benchmarks. Each
// benchmark passes its save to timed(), which loops it and leaves the mean in a global. main()
// prints those means with the ratio of layer to raw, then closes both databases before it deletes
// the directory.
QTemporaryDir* g_dir = nullptr;
AppDatabase* g_db = nullptr;
sqlite3* g_raw = nullptr;
// Mean nanoseconds per save. The library may call a benchmark several times while it settles the
// iteration count, and each call overwrites the value, so the last one is printed.
double g_layerNs = 0, g_rawNs = 0, g_rawPreparedNs = 0;

const QString kPayload = QStringLiteral(
    "{\"id\":\"%1\",\"workshop_id\":\"w1\",\"project_id\":\"p1\",\"amount\":\"1250.0000\",\"currency\":\"USD\","
    "\"date\":\"2024-05-01\",\"note\":\"دفعة على الحساب\"}");
// 08:00 UTC on 2024-05-01, the same day as the date in kPayload.
const QDateTime kWhen = QDateTime::fromSecsSinceEpoch(1714550400);

// Three codes count as success: OK from open, exec and prepare, DONE from stepping an INSERT, and
// ROW from a step that yields a row. Anything else aborts, so a failed save is not timed as a fast
// one.
void check(int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(g_raw));
    std::abort();
  }
}

void exec(const std::string& sql) { check(sqlite3_exec(g_raw, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str()); }

void setUp() {
  g_dir = new QTemporaryDir();
  g_db = new AppDatabase(g_dir->filePath("layer.sqlite"));
  // The payments name project p1 and workshop w1, so these rows must be committed before the first
  // save; waitForFinished() blocks until then.
  g_db->transaction([](Tx& tx) {
        tx.insert(ProjectsTableCompanion::insert(
            {.id = "p1", .name = "برج", .type = "هيكل", .createdAt = kWhen, .updatedAt = kWhen}));
        tx.insert(WorkshopsTableCompanion::insert({.id = "w1",
                                                   .projectId = "p1",
                                                   .name = "ورشة",
                                                   .category = "بلاط",
                                                   .createdAt = kWhen,
                                                   .updatedAt = kWhen}));
      })
      .waitForFinished();

  // The raw reference: same settings, same schema, same parents.
  check(sqlite3_open(g_dir->filePath("raw.sqlite").toUtf8().constData(), &g_raw), "open");
  // In WAL mode with synchronous NORMAL a commit appends to the log without syncing it each time.
  // A different setting here would change the cost of a raw save and spoil the ratio.
  exec("PRAGMA journal_mode = WAL;");
  exec("PRAGMA synchronous = NORMAL;");
  exec("PRAGMA busy_timeout = 5000;");
  // The tables come from the application's own create statements, so a schema change reaches the
  // raw side too. The INSERT texts below are written by hand and must follow it.
  for (const auto& e : allSchemaEntities()) exec(e.createStatement);
  // SQLite keeps this setting per connection, and it is normally off; with it on, raw inserts pay
  // for foreign key checks as well.
  exec("PRAGMA foreign_keys = ON");
  exec("INSERT INTO projects (id, name, type, created_at, updated_at) VALUES ('p1', 'برج', 'هيكل', 1, 1)");
  exec(
      "INSERT INTO workshops (id, project_id, name, category, created_at, updated_at) "
      "VALUES ('w1', 'p1', 'ورشة', 'بلاط', 1, 1)");
}

constexpr const char* kRawPayment =
    "INSERT INTO workshop_payments (id, workshop_id, project_id, amount, currency, date, note, created_at, updated_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kRawOutbox =
    "INSERT INTO pending_operations (entity_table, entity_id, operation_type, payload_json, created_at) "
    "VALUES (?, ?, ?, ?, ?)";

void bindText(sqlite3_stmt* s, int i, const QString& v) {
  // The length is in bytes, two for each UTF-16 unit, so "w1" passes 4. SQLITE_TRANSIENT makes
  // SQLite copy the text, as callers pass temporaries that are gone before the statement is
  // stepped.
  sqlite3_bind_text16(s, i, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT);
}

// Both statements must be freshly prepared or reset, because SQLite refuses to bind to one that
// has been stepped and not reset. The parameter numbers follow the column order of kRawPayment and
// kRawOutbox, starting at 1.
void rawSave(sqlite3_stmt* payment, sqlite3_stmt* outbox, const QString& id) {
  const QString payload = kPayload.arg(id);
  const qint64 now = QDateTime::currentDateTime().toSecsSinceEpoch();
  // IMMEDIATE takes the write lock here rather than at the first INSERT. Both rows then share one
  // commit.
  exec("BEGIN IMMEDIATE");
  bindText(payment, 1, id);
  bindText(payment, 2, QStringLiteral("w1"));
  bindText(payment, 3, QStringLiteral("p1"));
  sqlite3_bind_double(payment, 4, 1250.0);
  bindText(payment, 5, QStringLiteral("دولار"));
  sqlite3_bind_int64(payment, 6, kWhen.toSecsSinceEpoch());
  bindText(payment, 7, QStringLiteral("دفعة على الحساب"));
  sqlite3_bind_int64(payment, 8, now);
  sqlite3_bind_int64(payment, 9, now);
  check(sqlite3_step(payment), "payment");
  bindText(outbox, 1, QStringLiteral("workshop_payments"));
  bindText(outbox, 2, id);
  bindText(outbox, 3, QStringLiteral("create"));
  bindText(outbox, 4, payload);
  sqlite3_bind_int64(outbox, 5, now);
  check(sqlite3_step(outbox), "outbox");
  exec("COMMIT");
}

template <typename F>
void timed(benchmark::State& state, double& nsPerSave, F save) {
  long n = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) save(n++);
  auto elapsed = std::chrono::steady_clock::now() - start;
  // 2,000 saves in 0.1 s give 50,000 ns each. With no iterations the divisor becomes 1 instead of
  // 0.
  nsPerSave = std::chrono::duration<double, std::nano>(elapsed).count() / double(n ? n : 1);
}

void BM_LayerSave(benchmark::State& state) {
  // Lives across the library's repeated calls so that ids stay unique: after a first call of one
  // save, lw-0, the next call begins at lw-1.
  static long base = 0;
  SyncDao& syncDao = g_db->syncDao();
  timed(state, g_layerNs, [&](long n) {
    const QString id = QStringLiteral("lw-%1").arg(base + n);
    const QString payload = kPayload.arg(id);
    const QDateTime now = QDateTime::currentDateTime();
    // The id, payload and time are captured by value, so the job doesn't depend on this frame's
    // locals. The DAO is held by reference and belongs to g_db.
    g_db->transaction([&syncDao, id, payload, now](Tx& tx) {
          tx.insert(WorkshopPaymentsTableCompanion::insert({.id = id,
                                                            .workshopId = QStringLiteral("w1"),
                                                            .projectId = QStringLiteral("p1"),
                                                            .amount = 1250.0,
                                                            .currency = QStringLiteral("دولار"),
                                                            .date = kWhen,
                                                            .note = QStringLiteral("دفعة على الحساب"),
                                                            .createdAt = now,
                                                            .updatedAt = now}));
          // Enqueued in the same transaction as the payment, so neither row is stored without the
          // other.
          syncDao.enqueueOperation(tx, EntityTable::workshopPayments, id, OperationType::create, payload);
        })
        .waitForFinished();
    // Deliver the commit's announcement as the UI thread would.
    QCoreApplication::processEvents();
  });
  base += long(state.iterations());
}

// Raw calls, statements prepared once and reused (the stricter reference).
void BM_RawSavePrepared(benchmark::State& state) {
  static long base = 0;
  sqlite3_stmt* payment = nullptr;
  sqlite3_stmt* outbox = nullptr;
  check(sqlite3_prepare_v2(g_raw, kRawPayment, -1, &payment, nullptr), "prepare");
  check(sqlite3_prepare_v2(g_raw, kRawOutbox, -1, &outbox, nullptr), "prepare");
  timed(state, g_rawPreparedNs, [&](long n) {
    // "rp-" here and "rn-" in BM_RawSave keep the ids apart, as both write to the same raw file.
    rawSave(payment, outbox, QStringLiteral("rp-%1").arg(base + n));
    // Makes the statements ready for the next save's bindings; rawSave() sets each parameter
    // again, so old values needn't be cleared.
    sqlite3_reset(payment);
    sqlite3_reset(outbox);
  });
  sqlite3_finalize(payment);
  sqlite3_finalize(outbox);
  base += long(state.iterations());
}

// Raw calls, each statement prepared and finalized per save.
void BM_RawSave(benchmark::State& state) {
  static long base = 0;
  timed(state, g_rawNs, [&](long n) {
    sqlite3_stmt* payment = nullptr;
    sqlite3_stmt* outbox = nullptr;
    // Preparing inside the timed save is the difference from BM_RawSavePrepared: the SQL is parsed
    // and planned anew for each row.
    check(sqlite3_prepare_v2(g_raw, kRawPayment, -1, &payment, nullptr), "prepare");
    check(sqlite3_prepare_v2(g_raw, kRawOutbox, -1, &outbox, nullptr), "prepare");
    rawSave(payment, outbox, QStringLiteral("rn-%1").arg(base + n));
    sqlite3_finalize(payment);
    sqlite3_finalize(outbox);
  });
  base += long(state.iterations());
}

BENCHMARK(BM_LayerSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSavePrepared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSave)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Runs outside the timed loops, so creating the schema and the parent rows costs no benchmark
  // anything.
  setUp();
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\none save through the layer: %.1f us\n", g_layerNs / 1000);
  std::printf("raw sqlite3, statements reused: %.1f us  (layer / raw = %.2f)\n", g_rawPreparedNs / 1000,
              g_layerNs / g_rawPreparedNs);
  std::printf("raw sqlite3, prepared per save: %.1f us  (layer / raw = %.2f)\n", g_rawNs / 1000, g_layerNs / g_rawNs);
  // Both databases are closed first, because deleting the QTemporaryDir removes their files.
  delete g_db;
  sqlite3_close_v2(g_raw);
  delete g_dir;
  benchmark::Shutdown();
  return 0;
}
