#pragma once

// The one background thread that owns the SQLite connection of a file and
// runs jobs one at a time. Workers are registered process-wide by file: a
// second database object on the same file reaches the same worker, and the
// worker stops (and removes its registration) when the last holder lets go.
// The file is opened, created or upgraded when the first job runs; a failed
// open fails that job and every later one with the same error.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/database/connection.h"
#include "core/database/table_set.h"

namespace korvane {

class DatabaseWorker {
 public:
  // conn is null when the open failed; openError then says why.
  using Job = std::function<void(Connection* conn, std::exception_ptr openError)>;
  using Listener = std::function<void(DatabaseChangesPtr)>;

  static std::shared_ptr<DatabaseWorker> acquire(const QString& filePath);
  ~DatabaseWorker();
  DatabaseWorker(const DatabaseWorker&) = delete;
  DatabaseWorker& operator=(const DatabaseWorker&) = delete;

  // A job that does not need the connection (closing's drain) leaves the
  // file unopened when nothing else has opened it yet.
  void post(Job job, bool needsConnection = true);

  // Told on the worker thread, right after each commit, what it changed; a
  // listener forwards that to its own thread.
  int addListener(Listener listener);
  void removeListener(int id);

  // Told, on whatever thread learns it, once the file is refused for the
  // run: its open failed, or the check beside the first reads found damage.
  // A listener added after that is told at once. Every job fails with the
  // same refusal from then on.
  using RefusalListener = std::function<void(std::exception_ptr)>;
  int addRefusalListener(RefusalListener listener);
  void removeRefusalListener(int id);

  const std::string& path() const { return m_path; }

  // How long the worker has spent running jobs, and how many it ran: what a
  // benchmark reads to see the work that one change causes.
  struct Statistics {
    std::chrono::nanoseconds busy{0};
    qint64 jobs = 0;
  };
  Statistics statistics() const {
    return {std::chrono::nanoseconds(m_busyNs.load(std::memory_order_relaxed)),
            m_jobCount.load(std::memory_order_relaxed)};
  }

 private:
  explicit DatabaseWorker(std::string path);
  void run();
  void announce(const DatabaseChangesPtr& changes);
  void refuse(std::exception_ptr refusal);

  std::string m_path;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  struct Queued {
    Job job;
    bool needsConnection;
  };
  std::deque<Queued> m_jobs;
  bool m_stopping = false;

  std::mutex m_listenerMutex;
  std::map<int, Listener> m_listeners;
  int m_nextListener = 0;
  std::map<int, RefusalListener> m_refusalListeners;  // guarded by m_listenerMutex
  std::exception_ptr m_refusal;                       // guarded by m_listenerMutex

  std::atomic<qint64> m_busyNs{0};
  std::atomic<qint64> m_jobCount{0};

  std::unique_ptr<Connection> m_connection;  // worker thread only
  std::exception_ptr m_openError;            // worker thread only
  bool m_openAttempted = false;              // worker thread only
  std::thread m_thread;
};

// Opens the file and brings it to the current schema: the set-up pragmas,
// create or upgrade in one transaction with the version raise, then foreign
// keys on. Throws on any failure, leaving the version unraised.
std::unique_ptr<Connection> openDatabaseFile(const std::string& path);

}  // namespace korvane
