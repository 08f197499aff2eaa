#pragma once

// Where "now" comes from, so that time-dependent rules can be tested with a
// clock that a test sets.

#include <QDateTime>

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

// The process-wide system clock, the default of every function that reads the time.
const Clock& systemClock();

}  // namespace korvane
