#pragma once

// Where "now" comes from, so that time-dependent rules can be tested with a
// clock that a test sets.

#include <QDateTime>

#include <utility>

namespace korvane {

class Clock {
 public:
  virtual ~Clock() = default;
  // The current local date-time.
  virtual QDateTime now() const = 0;
};

// The computer's clock.
class SystemClock final : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that shows what it was set to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(QDateTime now) : m_now(std::move(now)) {}
  QDateTime now() const override { return m_now; }
  void set(QDateTime now) { m_now = std::move(now); }
  void advanceMSecs(qint64 msecs) { m_now = m_now.addMSecs(msecs); }

 private:
  QDateTime m_now;
};

// The process-wide system clock, the default of every function that reads the time.
const Clock& systemClock();

}  // namespace korvane
