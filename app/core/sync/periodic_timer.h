#pragma once

// A repeating timer behind a seam, so that periodic work can be driven by a
// test's own clock. The application uses QTimer (makeQtPeriodicTimer).

#include <functional>
#include <memory>

namespace korvane {

class PeriodicTimer {
 public:
  virtual ~PeriodicTimer() = default;
  // Calls `tick` every `intervalMs`, the first time one interval from now.
  virtual void start(int intervalMs, std::function<void()> tick) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

using PeriodicTimerFactory = std::function<std::unique_ptr<PeriodicTimer>()>;

std::unique_ptr<PeriodicTimer> makeQtPeriodicTimer();

}  // namespace korvane
