/*
 * Runs quick_check on a separate thread and turns its outcome into one verdict, published under
 * m_mutex. Writers block on that verdict, while other callers poll it or register a listener. The
 * atomic m_passed lets calls after a pass skip the mutex.
 */
#include "core/database/integrity_check.h"

#include "core/database/database_exception.h"

namespace korvane {

std::string quickCheckFindings(sqlite3* db) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
  if (rc != SQLITE_OK) throw DatabaseException(std::string("quick_check: ") + sqlite3_errmsg(db), rc);
  std::string findings;
  // A sound file gives the single row "ok"; several findings such as "a" and "b" become "a; b", so
  // callers need only compare with "ok".
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (!findings.empty()) findings += "; ";
    findings += text ? text : "";
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) throw DatabaseException(std::string("quick_check: ") + sqlite3_errmsg(db), rc);
  return findings;
}

IntegrityCheck::IntegrityCheck(std::string path) : m_path(std::move(path)) {
  m_thread = std::thread([this] { run(); });
}

IntegrityCheck::~IntegrityCheck() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    // The lock keeps run() from closing the handle during this call, since it clears m_checker and
    // closes under the same lock.
    if (m_checker) sqlite3_interrupt(m_checker);
  }
  m_thread.join();
}

void IntegrityCheck::run() {
  std::exception_ptr failure;
  sqlite3* db = nullptr;
  try {
    int rc = sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) throw DatabaseException(std::string("quick_check: open: ") + sqlite3_errmsg(db), rc);
    sqlite3_busy_timeout(db, 5000);
    {
      std::lock_guard lock(m_mutex);
      m_checker = db;
      if (m_stopping) sqlite3_interrupt(db);
    }
    const std::string findings = quickCheckFindings(db);
    if (findings != "ok") throw DatabaseException("quick_check: " + findings, SQLITE_CORRUPT);
  } catch (const DatabaseException& e) {
    // A check that could not open or read the file counts as a failure too, not only damage found.
    // detail() leaves out the Arabic line that what() may carry.
    failure = std::make_exception_ptr(DatabaseFileException(m_path, e.detail(), e.code()));
  } catch (...) {
    failure = std::current_exception();
  }
  FailureListener listener;
  {
    std::lock_guard lock(m_mutex);
    m_checker = nullptr;
    // A failed open can still leave a handle to free, and closing null does nothing.
    sqlite3_close_v2(db);
    // A check cut short by closing has no verdict worth keeping.
    if (m_stopping) failure = nullptr;
    m_failure = failure;
    m_passed.store(!failure, std::memory_order_release);
    m_finished = true;
    if (failure) listener = m_listener;
  }
  m_done.notify_all();
  // Called after the lock is released, so the listener can query this object without deadlock.
  if (listener) listener(failure);
}

void IntegrityCheck::onFailure(FailureListener listener) {
  std::exception_ptr known;
  {
    std::lock_guard lock(m_mutex);
    // m_finished and m_listener change under one lock, so a listener is either stored before the
    // verdict or told below, never both.
    if (m_finished) {
      known = m_failure;
    } else {
      m_listener = listener;
    }
  }
  if (known && listener) listener(known);
}

void IntegrityCheck::waitForVerdict() {
  if (passed()) return;
  std::unique_lock lock(m_mutex);
  m_done.wait(lock, [this] { return m_finished; });
  if (m_failure) std::rethrow_exception(m_failure);
}

std::exception_ptr IntegrityCheck::failureIfKnown() {
  if (passed()) return nullptr;
  std::lock_guard lock(m_mutex);
  return m_finished ? m_failure : nullptr;
}

}  // namespace korvane
