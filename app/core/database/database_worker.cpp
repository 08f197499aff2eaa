/*
 * Jobs posted from other threads enter one queue under m_mutex, and run() takes them in order on
 * the worker thread, opening the file before the first job that needs it. acquire() shares workers
 * through a registry of weak pointers, so the registry itself keeps none alive. Listeners have a
 * lock of their own, so posting a job does not wait for a listener to return. A failed open or a
 * failed integrity check becomes the error handed to later jobs and also goes to the refusal
 * listeners.
 */
#include "core/database/database_worker.h"

#include <sqlite3.h>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvane {

namespace {

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::weak_ptr<DatabaseWorker>>& registry() {
  static auto* workers = new std::map<std::string, std::weak_ptr<DatabaseWorker>>();
  return *workers;
}

// SQLite's temporary files go to the application's temporary folder; set
// once per process, before the first connection.
void setTemporaryDirectoryOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    // SQLite requires this global to hold memory from its own allocator, hence sqlite3_mprintf.
    sqlite3_temp_directory = sqlite3_mprintf("%s", QDir::toNativeSeparators(dir).toUtf8().constData());
  });
}

}  // namespace

std::shared_ptr<DatabaseWorker> DatabaseWorker::acquire(const QString& filePath) {
  setTemporaryDirectoryOnce();
  const std::string key = QFileInfo(filePath).absoluteFilePath().toStdString();
  std::lock_guard lock(registryMutex());
  auto& slot = registry()[key];
  if (auto existing = slot.lock()) return existing;
  std::shared_ptr<DatabaseWorker> worker(new DatabaseWorker(key), [key](DatabaseWorker* w) {
    {
      std::lock_guard lock(registryMutex());
      auto it = registry().find(key);
      // Between the last release and this lock, another acquire() may have put a new worker in the
      // slot; expired() keeps that live entry from being erased.
      if (it != registry().end() && it->second.expired()) registry().erase(it);
    }
    // Deleted outside the registry lock, because the destructor runs the remaining jobs and joins,
    // which would hold up every acquire().
    delete w;
  });
  slot = worker;
  return worker;
}

DatabaseWorker::DatabaseWorker(std::string path) : m_path(std::move(path)) {
  m_thread = std::thread([this] { run(); });
}

DatabaseWorker::~DatabaseWorker() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  // The last holder must let go on a thread other than the worker's, since a thread cannot join
  // itself.
  m_thread.join();
}

void DatabaseWorker::post(Job job, bool needsConnection) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back({std::move(job), needsConnection});
  }
  m_wake.notify_one();
}

int DatabaseWorker::addListener(Listener listener) {
  std::lock_guard lock(m_listenerMutex);
  const int id = ++m_nextListener;
  m_listeners.emplace(id, std::move(listener));
  return id;
}

void DatabaseWorker::removeListener(int id) {
  std::lock_guard lock(m_listenerMutex);
  m_listeners.erase(id);
}

int DatabaseWorker::addRefusalListener(RefusalListener listener) {
  std::lock_guard lock(m_listenerMutex);
  const int id = ++m_nextListener;
  // Replaying and registering under the lock that refuse() takes means a listener is told once,
  // here or there, whichever comes first. Listeners run with that lock held, so they must not add
  // or remove listeners.
  if (m_refusal) listener(m_refusal);
  m_refusalListeners.emplace(id, std::move(listener));
  return id;
}

void DatabaseWorker::removeRefusalListener(int id) {
  std::lock_guard lock(m_listenerMutex);
  m_refusalListeners.erase(id);
}

void DatabaseWorker::refuse(std::exception_ptr refusal) {
  std::lock_guard lock(m_listenerMutex);
  if (m_refusal || !refusal) return;
  m_refusal = refusal;
  for (auto& [id, listener] : m_refusalListeners) listener(refusal);
}

void DatabaseWorker::announce(const DatabaseChangesPtr& changes) {
  std::lock_guard lock(m_listenerMutex);
  for (auto& [id, listener] : m_listeners) listener(changes);
}

void DatabaseWorker::run() {
  for (;;) {
    Queued next;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      // Queued jobs still run when stopping, so that every future completes.
      if (m_jobs.empty()) break;
      next = std::move(m_jobs.front());
      m_jobs.pop_front();
    }
    if (next.needsConnection && !m_openAttempted) {
      // Set before the attempt, so a failed open is not tried again and m_openError stands for
      // later jobs.
      m_openAttempted = true;
      try {
        m_connection = openDatabaseFile(m_path);
        m_connection->setAnnouncer([this](DatabaseChangesPtr changes) { announce(changes); });
        // Told on the check's thread, so that the damage is known at once,
        // not only at the next job.
        m_connection->onIntegrityFailure([this](std::exception_ptr damaged) { refuse(damaged); });
      } catch (...) {
        m_openError = std::current_exception();
        refuse(m_openError);
      }
    }
    // A file whose check found damage is refused from then on, reads too.
    if (m_connection) {
      if (auto damaged = m_connection->integrityFailure()) {
        m_openError = damaged;
        m_connection.reset();
      }
    }
    const auto started = std::chrono::steady_clock::now();
    // Nothing here catches what a job throws, so a job must deliver its own failures; an escaping
    // exception would end the process.
    next.job(m_connection.get(), m_openError);
    m_busyNs.fetch_add(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count(),
        std::memory_order_relaxed);
    m_jobCount.fetch_add(1, std::memory_order_relaxed);
  }
  m_connection.reset();
}

}  // namespace korvane
