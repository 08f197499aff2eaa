/*
 * Ties the database object to its worker: construction acquires the worker for the file and
 * registers two listeners, whose news is queued over to this object's thread, and close() undoes
 * this in a safe order. Between the two, work is posted as jobs, and their results and errors come
 * back through futures.
 */
#include "core/database/app_database.h"

#include <QDir>
#include <QStandardPaths>

#include <future>

#include "core/database/daos/conversions_dao.h"
#include "core/database/daos/payments_dao.h"
#include "core/database/daos/projects_dao.h"
#include "core/database/daos/statements_dao.h"
#include "core/database/daos/suppliers_dao.h"
#include "core/database/daos/sync_dao.h"
#include "core/database/daos/workshops_dao.h"
#include "core/database/project_totals_revision.h"

namespace korvane {

AppDatabase::AppDatabase(QObject* parent) : AppDatabase(defaultFilePath(), parent) {}

AppDatabase::AppDatabase(const QString& filePath, QObject* parent)
    : QObject(parent), m_filePath(filePath), m_worker(DatabaseWorker::acquire(filePath)) {
  // Told on the worker thread; forwarded to this object's thread.
  m_listenerId = m_worker->addListener([this](DatabaseChangesPtr changes) {
    // With this object as context, a call still queued when the object is destroyed is dropped.
    QMetaObject::invokeMethod(
        this,
        [this, changes] {
          emit changed(changes);
          emit tablesChanged(changes->tables());
        },
        Qt::QueuedConnection);
  });
  m_refusalListenerId = m_worker->addRefusalListener([this](std::exception_ptr refusal) {
    QMetaObject::invokeMethod(
        this,
        [this, refusal] {
          // The first refusal stays: a later one neither replaces the reason nor emits refused()
          // again.
          if (m_refusal) return;
          m_refusal = refusal;
          emit refused();
        },
        Qt::QueuedConnection);
  });
}

// Closing comes before the members are destroyed, so no job is left that could use a DAO or table
// object already gone.
AppDatabase::~AppDatabase() { close(); }

QString AppDatabase::defaultFilePath() {
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath();
  // SQLite creates a missing file but not a missing folder.
  QDir().mkpath(documents);
  return QDir(documents).filePath(QStringLiteral("korvane.sqlite"));
}

void AppDatabase::close() {
  // The null worker doubles as the closed mark, so the destructor may follow an explicit close().
  if (!m_worker) return;
  // Listeners go before the wait, so commits of the jobs that finish during it are no longer
  // announced here.
  m_worker->removeListener(m_listenerId);
  m_worker->removeRefusalListener(m_refusalListenerId);
  // Jobs queued by this object refer to it and its DAOs: let them finish
  // before it goes, also when another object on the same file keeps the
  // worker running.
  std::promise<void> drained;
  auto done = drained.get_future();
  // This last job marks the end of the queue. It ignores the open error, so a file that failed to
  // open does not block the wait. The caller blocks meanwhile; calling close() from a job on the
  // worker would wait for itself forever.
  m_worker->post([&drained](Connection*, std::exception_ptr) { drained.set_value(); }, false);
  done.wait();
  m_worker.reset();  // the last holder stops the worker and closes the file
}

// submit() puts this into a failed future, so a call after close() reports through its result and
// does not throw.
std::exception_ptr AppDatabase::closedError() {
  return std::make_exception_ptr(DatabaseException("the database is closed"));
}

QFuture<void> AppDatabase::customStatement(Sql sql) {
  return submit<void>([sql](Connection& c) {
    Tx tx(c, 0);
    tx.execute(sql);
    // Reached only when the statement succeeded; an exception goes to the future through submit()
    // instead.
    c.announce(tx.written());
  });
}

QFuture<void> AppDatabase::wipeAllData() {
  return transaction([](Tx& tx) { wipeAllData(tx); });
}

// The statements are built on the first call and reused. Let an exception from here pass on, so
// that the caller's transaction rolls back and no table stays emptied alone.
void AppDatabase::wipeAllData(Tx& tx) {
  static const std::vector<Sql> deletes = [] {
    std::vector<Sql> out;
    const auto& tables = korvane::allTables();
    // Children before parents: the reverse of the schema order.
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
      out.push_back(Sql::fromDeclarations("DELETE FROM " + schema::quoted(it->name.c_str())));
    return out;
  }();
  for (const auto& sql : deletes) tx.execute(sql);
}

// Each getter searches allIndexes() by SQL name on its first call and keeps the reference it
// found. A name without a match yields the first index, so names must agree in both lists.
#define KORVANE_INDEX_GETTER_DEF(getter, name, statement)     \
  const IndexSpec& AppDatabase::getter() const {              \
    static const IndexSpec& spec = []() -> const IndexSpec& { \
      for (const auto& i : allIndexes())                      \
        if (std::string_view(i.sqlName) == name) return i;    \
      return allIndexes().front();                            \
    }();                                                      \
    return spec;                                              \
  }
KORVANE_ALL_INDEXES(KORVANE_INDEX_GETTER_DEF)
#undef KORVANE_INDEX_GETTER_DEF

#define KORVANE_DAO_GETTER_DEF(Class, getter)                     \
  Class& AppDatabase::getter() {                                  \
    if (!m_##getter) m_##getter = std::make_unique<Class>(*this); \
    return *m_##getter;                                           \
  }
KORVANE_ALL_DAOS(KORVANE_DAO_GETTER_DEF)
#undef KORVANE_DAO_GETTER_DEF

Stream<int> AppDatabase::watchProjectTotalsRevision(const QString& projectId) {
  // The qualifier is needed: unqualified, the name would find this member and hide the free
  // function.
  return korvane::watchProjectTotalsRevision(*this, projectId);
}

}  // namespace korvane
