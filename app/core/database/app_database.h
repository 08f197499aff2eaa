#pragma once

// The one database object of the run. It owns the worker (one thread, one
// SQLite connection) and hands out the table objects, the index definitions
// and the DAOs. Work reaches the file only as jobs:
//
//   QFuture<R> db.transaction([=](Tx& tx) -> R { … });   // one SQLite transaction
//   QFuture<R> db.run([=](Tx& tx) -> R { … });           // no transaction (reads)
//   Stream<T>  db.watch<T>({TableId::workshops}, [=](Tx& tx) -> T { … });
//
// After a transaction commits, changed() (what it wrote, down to the projects
// of the project tables' rows) and tablesChanged() (the tables) are emitted
// on the UI thread; live queries (watch) run again on them when they read
// what changed. A rolled back transaction announces nothing.

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/database/database_worker.h"
#include "core/database/live_query.h"
#include "core/database/sql.h"
#include "core/database/tables/schema.h"
#include "core/database/tx.h"
#include "core/state/stream.h"

namespace korvane {

// D(Class, getter) for the seven DAOs of the database.
#define KORVANE_ALL_DAOS(D)         \
  D(ProjectsDao, projectsDao)       \
  D(WorkshopsDao, workshopsDao)     \
  D(SuppliersDao, suppliersDao)     \
  D(PaymentsDao, paymentsDao)       \
  D(StatementsDao, statementsDao)   \
  D(ConversionsDao, conversionsDao) \
  D(SyncDao, syncDao)

#define KORVANE_DAO_FORWARD(Class, getter) class Class;
KORVANE_ALL_DAOS(KORVANE_DAO_FORWARD)
#undef KORVANE_DAO_FORWARD

class AppDatabase : public QObject {
  Q_OBJECT

 public:
  // The database file in the user's Documents folder.
  explicit AppDatabase(QObject* parent = nullptr);
  // A database on another file (tests, tools).
  explicit AppDatabase(const QString& filePath, QObject* parent = nullptr);
  ~AppDatabase() override;

  static QString defaultFilePath();
  static constexpr int schemaVersion() { return kSchemaVersion; }
  QString filePath() const { return m_filePath; }

  // Runs body on the worker inside one SQLite transaction; commits when it
  // returns, rolls everything back when it throws and fails the future with
  // that same exception.
  template <typename F>
  auto transaction(F body) -> QFuture<std::invoke_result_t<F&, Tx&>> {
    using R = std::invoke_result_t<F&, Tx&>;
    return submit<R>([body = std::move(body)](Connection& c) mutable -> R { return inTransaction<R>(c, body); });
  }

  // Runs body on the worker without opening a transaction: each statement
  // commits on its own. Meant for reads.
  template <typename F>
  auto run(F body) -> QFuture<std::invoke_result_t<F&, Tx&>> {
    using R = std::invoke_result_t<F&, Tx&>;
    return submit<R>([body = std::move(body)](Connection& c) mutable -> R {
      Tx tx(c, 0);
      try {
        if constexpr (std::is_void_v<R>) {
          body(tx);
          c.announce(tx.written());
        } else {
          R result = body(tx);
          c.announce(tx.written());
          return result;
        }
      } catch (...) {
        c.announce(tx.written());
        throw;
      }
    });
  }

  // A transaction run with foreign keys switched off (they cannot be
  // switched inside a transaction). The next job that writes switches them on
  // again, whether this body succeeded or not; until then they stay off, so
  // that the pages of a pull, one job after the other, keep their prepared
  // statements (see Connection::wantForeignKeys).
  template <typename F>
  auto withoutForeignKeys(F body) -> QFuture<std::invoke_result_t<F&, Tx&>> {
    using R = std::invoke_result_t<F&, Tx&>;
    return submit<R>([body = std::move(body)](Connection& c) mutable -> R {
      c.wantForeignKeys(false);
      c.applyForeignKeys();
      return inTransaction<R>(c, body);
    });
  }

  // One raw statement, outside any transaction. Constant text only.
  QFuture<void> customStatement(Sql sql);

  // Empties all thirteen tables in one transaction, children before parents.
  QFuture<void> wipeAllData();
  // The same inside the caller's transaction.
  static void wipeAllData(Tx& tx);

  // A live query: emits read's result when listened to and again after every
  // committed transaction that wrote one of `tables` after its last read.
  template <typename T>
  Stream<T> watch(TableSet tables, std::function<T(Tx&)> read) {
    return watchWhen<T>(
        [tables](const DatabaseChanges& changes, quint64 seen) { return changes.wroteAfter(tables, seen); },
        std::move(read));
  }

  // A counter of the changes to the project's rows in `tables` (project
  // tables, see DatabaseChanges): emits when listened to and again after
  // every commit that wrote one of those rows, reading no row itself. The
  // values are commit numbers, only ever growing.
  Stream<quint64> watchProjectRows(TableSet tables, const QString& projectId) {
    return watchWhen<quint64>(
        [tables, projectId](const DatabaseChanges& changes, quint64 seen) {
          return changes.touchedAfter(tables, projectId, seen);
        },
        [](Tx& tx) { return tx.connection().commitCount(); });
  }

  // Tests only: the n-th statement that runs after this job (1 = the next one)
  // fails before it runs; 0 switches this off. See Connection.
  QFuture<void> failStatementForTesting(int n) {
    return submit<void>([n](Connection& c) { c.failStatementForTesting(n); });
  }

  // Why the file is refused for the run (its open failed, or the check
  // beside the first reads found damage); null while it is not. Every job
  // fails with it from then on; refused() tells when it becomes known.
  std::exception_ptr refusal() const { return m_refusal; }

  // The worker's running totals (for benchmarks); zero once closed.
  DatabaseWorker::Statistics workerStatistics() const {
    return m_worker ? m_worker->statistics() : DatabaseWorker::Statistics{};
  }

  // Stops the worker once the queued jobs are done; later jobs fail.
  void close();
  bool isClosed() const { return !m_worker; }

#define KORVANE_TABLE_GETTER(Prefix, getter) \
  const Prefix##Table& getter() const { return m_##getter; }
  KORVANE_ALL_TABLES(KORVANE_TABLE_GETTER)
#undef KORVANE_TABLE_GETTER

#define KORVANE_INDEX_GETTER(getter, name, statement) const IndexSpec& getter() const;
  KORVANE_ALL_INDEXES(KORVANE_INDEX_GETTER)
#undef KORVANE_INDEX_GETTER

  static const std::vector<SchemaEntity>& allSchemaEntities() { return korvane::allSchemaEntities(); }
  static const std::vector<SchemaEntity>& allTables() { return korvane::allTables(); }

  // The DAOs, each made on first use and attached to this database.
#define KORVANE_DAO_GETTER(Class, getter) Class& getter();
  KORVANE_ALL_DAOS(KORVANE_DAO_GETTER)
#undef KORVANE_DAO_GETTER

  // The revision counter of everything that feeds the project's totals.
  Stream<int> watchProjectTotalsRevision(const QString& projectId);

  template <typename T>
  static QFuture<T> failedFuture(std::exception_ptr error) {
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    promise.start();
    promise.setException(error);
    promise.finish();
    return future;
  }

 signals:
  // Emitted on this object's (UI) thread after each commit, with what it
  // wrote and with the tables it wrote.
  void changed(korvane::DatabaseChangesPtr changes);
  void tablesChanged(korvane::TableSet tables);
  // Emitted on this object's thread once the file is refused for the run,
  // at once when the check finds damage, without waiting for a write.
  void refused();

 private:
  static std::exception_ptr closedError();

  template <typename T>
  Stream<T> watchWhen(typename LiveQuery<T>::Relevance relevance, std::function<T(Tx&)> read) {
    QPointer<AppDatabase> self(this);
    return Stream<T>([self, relevance, read](const StreamSink<T>& sink) -> std::function<void()> {
      auto runner = [self, read]() -> QFuture<LiveRead<T>> {
        if (!self) return failedFuture<LiveRead<T>>(closedError());
        return self->run([read](Tx& tx) {
          const auto started = std::chrono::steady_clock::now();
          LiveRead<T> out{read(tx), tx.connection().commitCount(), {}};
          out.took = std::chrono::steady_clock::now() - started;
          return out;
        });
      };
      auto query = std::make_shared<LiveQuery<T>>(self.data(), relevance, runner, sink);
      query->start(&AppDatabase::changed);
      return [query] { query->stop(); };
    });
  }

  template <typename R, typename F>
  static R inTransaction(Connection& c, F& body) {
    Tx tx(c, 0);
    tx.execute("BEGIN IMMEDIATE");
    try {
      if constexpr (std::is_void_v<R>) {
        body(tx);
        tx.execute("COMMIT");
        c.announce(tx.written());
      } else {
        R result = body(tx);
        tx.execute("COMMIT");
        c.announce(tx.written());
        return result;
      }
    } catch (...) {
      c.discardChanges();
      if (!sqlite3_get_autocommit(c.handle())) {
        try {
          c.execInternal("ROLLBACK");
        } catch (...) {
        }
      }
      throw;
    }
  }

  template <typename R, typename Work>
  QFuture<R> submit(Work work) {
    if (!m_worker) return failedFuture<R>(closedError());
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    m_worker->post([promise, work = std::move(work)](Connection* conn, std::exception_ptr openError) mutable {
      try {
        if (openError) std::rethrow_exception(openError);
        conn->wantForeignKeys(true);
        if constexpr (std::is_void_v<R>) {
          work(*conn);
        } else {
          promise->addResult(work(*conn));
        }
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    return future;
  }

  QString m_filePath;
  std::shared_ptr<DatabaseWorker> m_worker;
  int m_listenerId = 0;
  int m_refusalListenerId = 0;
  std::exception_ptr m_refusal;

#define KORVANE_TABLE_MEMBER(Prefix, getter) Prefix##Table m_##getter{this};
  KORVANE_ALL_TABLES(KORVANE_TABLE_MEMBER)
#undef KORVANE_TABLE_MEMBER

#define KORVANE_DAO_MEMBER(Class, getter) std::unique_ptr<Class> m_##getter;
  KORVANE_ALL_DAOS(KORVANE_DAO_MEMBER)
#undef KORVANE_DAO_MEMBER
};

}  // namespace korvane
