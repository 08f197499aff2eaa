/*
 * Runs a callback on a repeating QTimer, so ticks arrive through the event loop of the timer's
 * thread.
 */
#include "core/sync/periodic_timer.h"

#include <QTimer>

namespace korvane {

namespace {

class QtPeriodicTimer final : public PeriodicTimer {
 public:
  void start(int intervalMs, std::function<void()> tick) override {
    // Drops the previous tick; otherwise a second start() would leave both callbacks running at
    // each timeout.
    m_timer.disconnect();
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(tick));
    m_timer.start(intervalMs);
  }
  void stop() override {
    m_timer.stop();
    m_timer.disconnect();
  }
  bool isActive() const override { return m_timer.isActive(); }

 private:
  QTimer m_timer;
};

}  // namespace

std::unique_ptr<PeriodicTimer> makeQtPeriodicTimer() { return std::make_unique<QtPeriodicTimer>(); }

}  // namespace korvane
