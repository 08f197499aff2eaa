/*
 * Answers when one reader reads next: not at all, now or after a wait. changed() notes news;
 * started() must mark the beginning of each read, since it drops the due time and the news flags
 * that this read covers; succeeded() or failed() ends it and turns news that came meanwhile into
 * the next step. The members have no lock, so calls on one schedule must not overlap; only the
 * spacing switch, shared by all schedules, is atomic.
 */
#include "core/database/reread_schedule.h"

#include <algorithm>
#include <atomic>

namespace korvane {

namespace {
std::atomic<bool> g_spacing{true};
}  // namespace

void RereadSchedule::setSpacing(bool on) { g_spacing = on; }
bool RereadSchedule::spacingOn() { return g_spacing; }

std::chrono::nanoseconds RereadSchedule::spacing() const {
  if (!g_spacing) return std::chrono::nanoseconds(0);
  // A read that cost 3 ms gives 12 ms, raised to the minimum of 20 ms; one that cost 50 ms gives
  // 200 ms.
  return std::max<std::chrono::nanoseconds>(kMinimumSpacing, m_lastCost * kSpacing);
}

RereadSchedule::Next RereadSchedule::changed() {
  const auto now = m_now();
  const bool quiet = !m_lastChange || now - *m_lastChange >= spacing();
  m_lastChange = now;
  if (m_running) {
    // Read after this read; at once only when this is the one news of a quiet spell.
    m_newsWhileRunningQuiet = quiet && !m_newsWhileRunning;
    m_newsWhileRunning = true;
    return Next::nothing();
  }
  // A read already due reads this too.
  if (m_waitingUntil && now < *m_waitingUntil) return Next::nothing();
  return quiet ? Next::readNow() : spaced(now);
}

void RereadSchedule::started() {
  m_running = true;
  m_waitingUntil.reset();
  m_newsWhileRunning = false;
  m_newsWhileRunningQuiet = false;
}

RereadSchedule::Next RereadSchedule::succeeded(std::chrono::nanoseconds cost, bool more) {
  const auto now = m_now();
  m_running = false;
  m_lastFinished = now;
  // Stored before spaced() runs, which multiplies it; a failed read leaves the cost of the last
  // success in place.
  m_lastCost = cost;
  const bool quiet = m_newsWhileRunningQuiet;
  m_newsWhileRunning = m_newsWhileRunningQuiet = false;
  if (!more) return Next::nothing();
  return quiet ? Next::readNow() : spaced(now);
}

RereadSchedule::Next RereadSchedule::failed() {
  const auto now = m_now();
  m_running = false;
  m_lastFinished = now;
  const bool news = m_newsWhileRunning, quiet = m_newsWhileRunningQuiet;
  m_newsWhileRunning = m_newsWhileRunningQuiet = false;
  // Without news the same read would fail the same way: the next news reads.
  if (!news) return Next::nothing();
  return quiet ? Next::readNow() : spaced(now);
}

RereadSchedule::Next RereadSchedule::spaced(Clock::time_point now) {
  const auto due = m_lastFinished ? *m_lastFinished + spacing() : now;
  if (due <= now) return Next::readNow();
  m_waitingUntil = due;
  // Rounded up, so 12.3 ms becomes 13 ms and the reader does not wake before the due time.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
  return Next::readLater(std::max(std::chrono::milliseconds(1), wait));
}

}  // namespace korvane
