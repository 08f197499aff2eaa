#pragma once

// When a reader that follows the commits (a live query, the dashboard's
// totals) reads again. Reads and writes share the one worker, so a read
// after every commit of a stream of commits (a sync writing page after page)
// takes the worker from the writes. The rules:
//
// - news after a quiet spell is read at once, so a single save shows at once;
// - news that follows other news closely waits until the last read finished
//   kSpacing times its own cost ago (at least kMinimumSpacing), so that
//   reads take only a small share of the worker; the news that came
//   meanwhile is read together, and the last news is always read;
// - news that came while a read ran is read after it, also when that read
//   failed;
// - without news, nothing is read.
//
// The reader decides what is news and runs the reads; this class only says
// when. "Now" comes from a clock the reader gives, so that tests set it.

#include <chrono>
#include <functional>
#include <optional>

namespace korvane {

class RereadSchedule {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  static constexpr int kSpacing = 4;
  static constexpr std::chrono::milliseconds kMinimumSpacing{20};

  // What the reader does next.
  struct Next {
    enum class Kind { nothing, readNow, readLater };
    Kind kind = Kind::nothing;
    std::chrono::milliseconds wait{0};  // before a read later

    static Next nothing() { return {}; }
    static Next readNow() { return {Kind::readNow, {}}; }
    static Next readLater(std::chrono::milliseconds wait) { return {Kind::readLater, wait}; }
    bool operator==(const Next&) const = default;
  };

  explicit RereadSchedule(Now now = &Clock::now) : m_now(std::move(now)) {}

  // The reader learnt of news: commits that changed what it reads.
  Next changed();
  // The reader starts a read: its first one, or one this schedule asked for.
  void started();
  // The read gave its value after `cost` on the worker; `more` when there is
  // news it did not see.
  Next succeeded(std::chrono::nanoseconds cost, bool more);
  // The read failed.
  Next failed();

  bool running() const { return m_running; }

  // Tests of what the readers show, rather than of when they read, turn the
  // spacing off for the whole run: then every news is read as soon as no
  // read runs, as a single save is. On by default.
  static void setSpacing(bool on);
  static bool spacingOn();

 private:
  std::chrono::nanoseconds spacing() const;
  // A read once the spacing since the last read has passed.
  Next spaced(Clock::time_point now);

  Now m_now;
  bool m_running = false;
  // News came while the read ran; and whether it was a single change after
  // a quiet spell.
  bool m_newsWhileRunning = false;
  bool m_newsWhileRunningQuiet = false;
  std::optional<Clock::time_point> m_waitingUntil;
  std::optional<Clock::time_point> m_lastChange;
  std::optional<Clock::time_point> m_lastFinished;
  std::chrono::nanoseconds m_lastCost{0};
};

}  // namespace korvane
