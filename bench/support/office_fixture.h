/*
 * Seeds an SQLite file with predictable office data and gives benchmarks ways to wait for database
 * work while Qt events keep running. Constructing an OfficeFile either fills the file in one
 * transaction or recognises an earlier build by its payment count; both ways leave receivedUsd
 * filled and the database closed, so the caller opens the path again. RawGroupedSums then reads
 * the same file through plain sqlite3 calls and needs it to exist with its tables. The waiting
 * helpers run event loops, so a Qt application object must be alive.
 */
#pragma once

// The file of a large office: 1,000 projects, each with two workshops and two
// suppliers, and 100,000 payments (or as many as asked) over the three
// payment tables; every other
// project has a statement with own items and party lines, every fifth one
// conversions. Built once per run; the funder total of each project is kept
// to tell when a screen shows it.

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "core/database/app_database.h"

namespace korvane::bench {

// Waits for the future with the event loop asleep between events.
template <typename T>
T awaitSleeping(QFuture<T> future) {
  // A finished future skips the loop and the watcher altogether.
  if (!future.isFinished()) {
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    // Connected before setFuture(), so the finish signal cannot slip past unheard.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // Asked again because the work may have ended during the set-up; then there is nothing to
    // sleep for.
    if (!future.isFinished()) loop.exec();
  }
  // A void future has no result to fetch, but waitForFinished() still rethrows an exception stored
  // in it, as result() does.
  if constexpr (std::is_void_v<T>) {
    future.waitForFinished();
  } else {
    return future.result();
  }
}

// Runs the event loop, asleep between events, until done() holds; done is
// asked after every event batch the loop wakes for.
template <typename Done>
void runEventsUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the event loop for ms milliseconds, asleep between events.
inline void runEventsFor(int ms) {
  QEventLoop loop;
  // The loop is also the timer's receiver, so the callback cannot outlive it. Other events of this
  // thread are handled in the meantime.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Waits until the worker has run no job for quietMs.
inline void waitForQuietWorker(AppDatabase& db, int quietMs = 200) {
  // Compares the job counter before and after a whole quiet window and starts over if it moved.
  // With 200 ms, a job counted at 150 ms means a return after 400 ms at the earliest. There is no
  // upper limit: jobs that keep coming in every window keep this waiting.
  for (;;) {
    const auto before = db.workerStatistics().jobs;
    runEventsFor(quietMs);
    if (db.workerStatistics().jobs == before) return;
  }
}

struct OfficeFile {
  // Payments are dealt out over the projects in turn, so the default 100,000 come to about 100 per
  // project.
  static constexpr int kProjects = 1000;
  static constexpr int kPayments = 100000;

  QString path;
  // Keyed by projectId(). A project without a dollar payment from the funder has no entry, so a
  // lookup with value() gives 0 for it.
  QHash<QString, double> receivedUsd;  // funder payments in dollars, per project

  // Padded to four digits, so 7 becomes "p0007" and text order matches number order for all the
  // projects.
  static QString projectId(int p) { return QStringLiteral("p%1").arg(p, 4, 10, QLatin1Char('0')); }
  // Counts hours from a fixed base, so every build writes the same dates. The cast comes before
  // the multiplication because n = 1,000,000 gives 3,600,000,000 seconds, too much for a 32-bit
  // int.
  static QDateTime hour(int n) { return QDateTime::fromSecsSinceEpoch(1700000000 + qint64(n) * 3600); }

  // Builds the file with this many payments, or takes up one that an
  // earlier run left at the same path with the same payments (a file of
  // millions of payments takes minutes to build).
  explicit OfficeFile(const QString& filePath, int payments = kPayments) : path(filePath) {
    AppDatabase db(path);
    // A request for 0 payments must not match here: a new file also counts 0, and would be taken
    // as built without its projects.
    if (payments > 0 && ownPayments(db) == payments) {
      // Recovers from the file what a build gathers while inserting: one dollar sum per project,
      // with no entry where there is none.
      receivedUsd = awaitSleeping(db.run([](Tx& tx) {
        QHash<QString, double> received;
        auto cursor = tx.query(
            "SELECT \"project_id\", korvane_total(\"amount\") FROM \"funder_payments\" "
            "WHERE \"is_deleted\" = 0 AND \"currency\" = ? GROUP BY \"project_id\"",
            QStringLiteral("دولار"));
        while (cursor.next()) received.insert(cursor.get<QString>(0), cursor.get<double>(1));
        return received;
      }));
      db.close();
      return;
    }
    // One transaction commits projects, parties and payments together and spares a commit per row.
    // The lambda returns its totals as the result instead of writing to the member from the
    // worker.
    auto seeded = db.transaction([payments](Tx& tx) {
      QHash<QString, double> received;
      for (int p = 0; p < kProjects; ++p) {
        const QString id = projectId(p);
        tx.insert(ProjectsTableCompanion::insert({.id = id,
                                                  .name = QStringLiteral("مشروع %1").arg(p),
                                                  .type = QStringLiteral("هيكل"),
                                                  .createdAt = hour(p),
                                                  .updatedAt = hour(p)}));
        // The payments below rebuild these ids from p and k, unpadded, so the two formats and the
        // count of two must stay in step.
        for (int k = 0; k < 2; ++k) {
          tx.insert(WorkshopsTableCompanion::insert({.id = QStringLiteral("w-%1-%2").arg(p).arg(k),
                                                     .projectId = id,
                                                     .name = QStringLiteral("ورشة %1").arg(k),
                                                     .category = QStringLiteral("كهرباء"),
                                                     .createdAt = hour(p),
                                                     .updatedAt = hour(p)}));
          tx.insert(SuppliersTableCompanion::insert({.id = QStringLiteral("s-%1-%2").arg(p).arg(k),
                                                     .projectId = id,
                                                     .name = QStringLiteral("مورد %1").arg(k),
                                                     .material = QStringLiteral("حديد"),
                                                     .createdAt = hour(p),
                                                     .updatedAt = hour(p)}));
        }
        if (p % 2 == 0) {
          const QString st = QStringLiteral("st-%1").arg(p);
          tx.insert(StatementsTableCompanion::insert({.id = st,
                                                      .projectId = id,
                                                      .title = QStringLiteral("كشف"),
                                                      .date = hour(p),
                                                      .periodFrom = hour(p),
                                                      .periodTo = hour(p),
                                                      .executionFeePercent = 7.5,
                                                      .createdAt = hour(p),
                                                      .updatedAt = hour(p)}));
          for (int i = 0; i < 6; ++i) {
            const QString description = i % 3 ? QStringLiteral("بند %1").arg(i) : QStringLiteral("ورشة %1").arg(i % 2);
            tx.insert(StatementItemsTableCompanion::insert({.id = QStringLiteral("si-%1-%2").arg(p).arg(i),
                                                            .statementId = st,
                                                            .description = description,
                                                            .entryType = QStringLiteral("expense"),
                                                            .amountUsd = 12.5 * i,
                                                            .amountSyp = 1000.0 * i,
                                                            .date = hour(p),
                                                            .createdAt = hour(p),
                                                            .updatedAt = hour(p)}));
          }
        }
        // Each fifth project gets one purchase of 100 dollars and one sale of 101.
        if (p % 5 == 0) {
          for (int c = 0; c < 2; ++c) {
            tx.insert(
                ConversionsTableCompanion::insert({.id = QStringLiteral("cv-%1-%2").arg(p).arg(c),
                                                   .projectId = id,
                                                   .type = c ? QStringLiteral("sell_usd") : QStringLiteral("buy_usd"),
                                                   .amountUsd = 100.0 + c,
                                                   .amountSyp = 1500000.0,
                                                   .rate = 15000.0,
                                                   .date = hour(c),
                                                   .createdAt = hour(c),
                                                   .updatedAt = hour(c)}));
          }
        }
      }
      for (int i = 0; i < payments; ++i) {
        // Three payments in a row share a project, one for each table. For i = 10 the project is
        // 3, the party "3-1", the table supplier payments, the currency dollars and the amount
        // 100.25 + 15 = 115.25.
        const int p = (i / 3) % kProjects;
        const QString project = projectId(p);
        const QString party = QStringLiteral("%1-%2").arg(p).arg((i / 7) % 2);
        // Every fourth payment is in the other currency. As 4 and 3 share no factor, each of the
        // three tables gets both currencies.
        const QString currency = i % 4 ? QStringLiteral("دولار") : QStringLiteral("سوري");
        // Runs from 100.25 to 1594.25 and then repeats. All amounts are multiples of 0.25, which
        // doubles hold exactly, so sums do not depend on the order of adding.
        const double amount = 100.25 + (i % 997) * 1.5;
        switch (i % 3) {
          case 0:
            tx.insert(WorkshopPaymentsTableCompanion::insert({.id = QStringLiteral("wp-%1").arg(i),
                                                              .workshopId = "w-" + party,
                                                              .projectId = project,
                                                              .amount = amount,
                                                              .currency = currency,
                                                              .date = hour(i),
                                                              .createdAt = hour(i),
                                                              .updatedAt = hour(i)}));
            break;
          case 1:
            tx.insert(SupplierPaymentsTableCompanion::insert({.id = QStringLiteral("sp-%1").arg(i),
                                                              .supplierId = "s-" + party,
                                                              .projectId = project,
                                                              .amount = amount,
                                                              .currency = currency,
                                                              .date = hour(i),
                                                              .createdAt = hour(i),
                                                              .updatedAt = hour(i)}));
            break;
          default:
            tx.insert(FunderPaymentsTableCompanion::insert({.id = QStringLiteral("f-%1").arg(i),
                                                            .projectId = project,
                                                            .amount = amount * 3,
                                                            .currency = currency,
                                                            .date = hour(i),
                                                            .createdAt = hour(i),
                                                            .updatedAt = hour(i)}));
            // Must use the same amount as the insert above. For i = 2 that is 103.25 * 3 = 309.75,
            // added to "p0000"; a project's first payment starts from 0.
            if (currency == QStringLiteral("دولار")) received[project] += amount * 3;
        }
      }
      return received;
    });
    // Waits for the seeding to end before the database is closed, and sets the member on the
    // calling thread.
    receivedUsd = awaitSleeping(seeded);
    db.close();
  }

  // The payments the build wrote, of the three tables (0 for a new file).
  static qint64 ownPayments(AppDatabase& db) {
    return awaitSleeping(db.run([](Tx& tx) {
      qint64 n = 0;
      // Matching on the id prefixes leaves out payments added later under other ids, so these do
      // not stop a file from being taken up again. A default build counts 33,334 + 33,333 +
      // 33,333.
      for (Sql sql : {Sql("SELECT COUNT(*) FROM \"workshop_payments\" WHERE \"id\" GLOB 'wp-*'"),
                      Sql("SELECT COUNT(*) FROM \"supplier_payments\" WHERE \"id\" GLOB 'sp-*'"),
                      Sql("SELECT COUNT(*) FROM \"funder_payments\" WHERE \"id\" GLOB 'f-*'")})
        n += tx.scalar<qint64>(sql).value_or(0);
      return n;
    }));
  }
};

// The reference: one raw SUM … GROUP BY project_id, currency over every
// payment table, on a connection of its own.
class RawGroupedSums {
 public:
  explicit RawGroupedSums(const QString& path) {
    // Read-only mode does not create a missing file, so the OfficeFile has to be built first.
    sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    for (const char* q : {
             "SELECT project_id, currency, SUM(amount) FROM workshop_payments GROUP BY project_id, currency",
             "SELECT project_id, currency, SUM(amount) FROM supplier_payments GROUP BY project_id, currency",
             "SELECT project_id, currency, SUM(amount) FROM funder_payments GROUP BY project_id, currency",
         }) {
      sqlite3_stmt* s = nullptr;
      // Prepared once here, so run() pays for stepping through the rows and not for parsing the
      // SQL.
      sqlite3_prepare_v2(m_db, q, -1, &s, nullptr);
      m_statements.push_back(s);
    }
  }
  ~RawGroupedSums() {
    // Statements are finalized before the connection they belong to is closed.
    for (auto* s : m_statements) sqlite3_finalize(s);
    sqlite3_close_v2(m_db);
  }
  // Adds the group sums of all three tables, both currencies mixed, into one number that depends
  // on every row read.
  double run() {
    double total = 0;
    for (auto* s : m_statements) {
      while (sqlite3_step(s) == SQLITE_ROW) total += sqlite3_column_double(s, 2);
      // Lets the next run() start from the first row again and ends the statement's read, so no
      // old snapshot of the file is held between runs.
      sqlite3_reset(s);
    }
    return total;
  }

 private:
  sqlite3* m_db = nullptr;
  std::vector<sqlite3_stmt*> m_statements;
};

}  // namespace korvane::bench
