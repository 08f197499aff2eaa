/*
 * Fills a project through a caller's transaction, then times SQLite's own sums over the payment
 * tables. One running number decides a payment's table, id, amount, currency and date, so equal
 * arguments give equal rows on every run. The seeding transaction must be committed before
 * rawSumGroupByCurrency starts, because that opens a second connection, which can't see
 * uncommitted rows.
 */
#pragma once

// The project that the totals benchmarks read: payments spread over workshops,
// suppliers and the funder, two thirds in dollars.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QString>

#include <vector>

#include "core/database/app_database.h"

namespace korvane::bench {

// Hour n after a fixed start, so dates don't depend on the clock: n = 2 gives 1700007200. Widening
// to qint64 comes before the multiplication, since an int product would overflow from n = 596524.
inline QDateTime benchHour(int n) { return QDateTime::fromSecsSinceEpoch(1700000000 + qint64(n) * 3600); }
// Multiples of 3 get "سوري", the other numbers "دولار".
inline QString benchCurrencyOf(int n) { return n % 3 ? QStringLiteral("دولار") : QStringLiteral("سوري"); }

// The id comes from n alone. Seeding uses 2, 5, 8 and so on below its payment count, so a caller
// adding more to the same database can start at that count without repeating an id.
inline FunderPaymentsTableCompanion benchFunderPayment(const QString& projectId, int n) {
  return FunderPaymentsTableCompanion::insert({.id = QStringLiteral("f-%1").arg(n),
                                               .projectId = projectId,
                                               .amount = 1000.0 + n,
                                               .currency = benchCurrencyOf(n),
                                               .date = benchHour(n),
                                               .createdAt = benchHour(n),
                                               .updatedAt = benchHour(n)});
}

// The project, `parties` workshops "w-<n>" and suppliers "s-<n>", and `payments`
// payments taking turns: workshop, supplier, funder.
inline void seedProjectPayments(Tx& tx, const QString& projectId, int payments, int parties) {
  // The project goes in first, then the parties, then the payments, so a row's projectId,
  // workshopId or supplierId names a row already inserted.
  tx.insert(ProjectsTableCompanion::insert({.id = projectId,
                                            .name = QStringLiteral("مشروع"),
                                            .type = QStringLiteral("هيكل"),
                                            .createdAt = benchHour(0),
                                            .updatedAt = benchHour(0)}));
  for (int p = 0; p < parties; ++p) {
    tx.insert(WorkshopsTableCompanion::insert({.id = QStringLiteral("w-%1").arg(p),
                                               .projectId = projectId,
                                               .name = QStringLiteral("ورشة %1").arg(p),
                                               .category = QStringLiteral("كهرباء"),
                                               .createdAt = benchHour(p),
                                               .updatedAt = benchHour(p)}));
    tx.insert(SuppliersTableCompanion::insert({.id = QStringLiteral("s-%1").arg(p),
                                               .projectId = projectId,
                                               .name = QStringLiteral("مورد %1").arg(p),
                                               .material = QStringLiteral("حديد"),
                                               .createdAt = benchHour(p),
                                               .updatedAt = benchHour(p)}));
  }
  // With parties = 5, i = 7 gives 7 % 3 = 1 and 7 % 5 = 2: payment "sp-7" to supplier "s-2", 57.0
  // in "دولار". The currency follows the same remainder as the table, so seeded workshop payments
  // are all "سوري", supplier and funder ones all "دولار".
  for (int i = 0; i < payments; ++i) {
    // parties must be above zero whenever payments is, or this divides by zero.
    const QString party = QString::number(i % parties);
    switch (i % 3) {
      case 0:
        tx.insert(WorkshopPaymentsTableCompanion::insert({.id = QStringLiteral("wp-%1").arg(i),
                                                          .workshopId = "w-" + party,
                                                          .projectId = projectId,
                                                          .amount = 100.0 + i,
                                                          .currency = benchCurrencyOf(i),
                                                          .date = benchHour(i),
                                                          .createdAt = benchHour(i),
                                                          .updatedAt = benchHour(i)}));
        break;
      case 1:
        tx.insert(SupplierPaymentsTableCompanion::insert({.id = QStringLiteral("sp-%1").arg(i),
                                                          .supplierId = "s-" + party,
                                                          .projectId = projectId,
                                                          .amount = 50.0 + i,
                                                          .currency = benchCurrencyOf(i),
                                                          .date = benchHour(i),
                                                          .createdAt = benchHour(i),
                                                          .updatedAt = benchHour(i)}));
        break;
      default:
        tx.insert(benchFunderPayment(projectId, i));
    }
  }
}

// The per-currency sums of the project's three payment tables straight from
// SQLite on a connection of its own: the reference beside the application's reads.
inline void rawSumGroupByCurrency(benchmark::State& state, const QString& filePath, const QString& projectId) {
  sqlite3* raw = nullptr;
  // Read-only mode doesn't create a missing file, so the database must already exist.
  sqlite3_open_v2(filePath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
  const char* queries[] = {
      "SELECT currency, SUM(amount) FROM workshop_payments WHERE project_id = ? AND is_deleted = 0 GROUP BY currency",
      "SELECT currency, SUM(amount) FROM supplier_payments WHERE project_id = ? AND is_deleted = 0 GROUP BY currency",
      "SELECT currency, SUM(amount) FROM funder_payments WHERE project_id = ? AND is_deleted = 0 GROUP BY currency",
  };
  // Prepared once, ahead of the timed loop, so the figure covers binding, stepping and resetting
  // but not parsing the SQL.
  std::vector<sqlite3_stmt*> stmts;
  for (const char* q : queries) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, q, -1, &s, nullptr);
    stmts.push_back(s);
  }
  // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text, so these bytes must
  // outlive the statements' last step.
  const QByteArray project = projectId.toUtf8();
  double total = 0;
  for (auto _ : state) {
    // Adds up sums of different currencies, which means nothing as money; it only makes each
    // result row get read. A project without payments yields no groups and leaves 0.
    total = 0;
    for (auto* s : stmts) {
      sqlite3_bind_text(s, 1, project.constData(), int(project.size()), SQLITE_STATIC);
      while (sqlite3_step(s) == SQLITE_ROW) total += sqlite3_column_double(s, 1);
      // A stepped statement must be reset before the next iteration can bind to it again.
      sqlite3_reset(s);
    }
    benchmark::DoNotOptimize(total);
  }
  // Statements are finalized before the close, as sqlite3_close_v2 would otherwise keep the
  // connection alive until the last one is gone.
  for (auto* s : stmts) sqlite3_finalize(s);
  sqlite3_close_v2(raw);
}

}  // namespace korvane::bench
