#pragma once

// PRAGMA quick_check of a file, run on a read-only connection of its own in
// a thread of its own, so that the first query does not wait for it on a
// large file. Until its verdict, reads go ahead; a write waits for it, so a
// damaged file is found before anything is written to it.

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace korvane {

// "ok", or what the check found. Throws DatabaseException when the check
// cannot run to its end.
std::string quickCheckFindings(sqlite3* db);

class IntegrityCheck {
 public:
  // Starts checking the file at once.
  explicit IntegrityCheck(std::string path);
  // Stops a check still running and waits for its thread.
  ~IntegrityCheck();
  IntegrityCheck(const IntegrityCheck&) = delete;
  IntegrityCheck& operator=(const IntegrityCheck&) = delete;

  // Waits for the verdict; throws the refusal of a damaged file.
  void waitForVerdict();
  // The refusal once the check has found damage; null before the verdict or
  // when the file is sound.
  std::exception_ptr failureIfKnown();
  bool passed() const { return m_passed.load(std::memory_order_acquire); }

  // Told the refusal once the check has found damage: at once when it already
  // has, else on the check's own thread when it does. Never told for a sound
  // file or a check cut short by closing.
  using FailureListener = std::function<void(std::exception_ptr)>;
  void onFailure(FailureListener listener);

 private:
  void run();

  std::string m_path;
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  bool m_stopping = false;
  sqlite3* m_checker = nullptr;  // guarded by m_mutex, for interrupting
  std::exception_ptr m_failure;
  FailureListener m_listener;  // guarded by m_mutex
  std::atomic<bool> m_passed{false};
  std::thread m_thread;
};

}  // namespace korvane
