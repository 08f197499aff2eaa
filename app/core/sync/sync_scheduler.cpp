/*
 * Starts sync cycles on three occasions: at start(), on each timer tick and when the application
 * resumes. All of them go through syncNow(), which runs detached and logs exceptions instead of
 * passing them on. stop() ends the timer and the lifecycle connection and allows a new start();
 * dispose() is final.
 */
#include "core/sync/sync_scheduler.h"

#include <QDebug>

#include <exception>
#include <typeinfo>

#include "core/sync/sync_cycle_runner.h"
#include "core/utils/uncaught_errors.h"

namespace korvane {

SyncScheduler::SyncScheduler(SyncCycleRunner* runner, PeriodicTimerFactory makeTimer, AppLifecycle* lifecycle,
                             QObject* parent)
    : QObject(parent), m_runner(runner), m_makeTimer(std::move(makeTimer)), m_lifecycle(lifecycle) {}

SyncScheduler::~SyncScheduler() = default;

void SyncScheduler::start() {
  if (m_disposed || m_timer) return;
  // When no timer could be made, a second start() gets this far again; the stored connection keeps
  // it from listening twice.
  if (!m_observing && m_lifecycle) {
    m_observing = connect(m_lifecycle, &AppLifecycle::changed, this,
                          [this](AppLifecycleState state) { didChangeAppLifecycleState(state); });
  }
  runDetached(syncNow(), "SyncScheduler.start");
  if (m_makeTimer) m_timer = m_makeTimer();
  if (m_timer) {
    m_timer->start(kPeriodMs, [this] {
      if (!m_disposed) runDetached(syncNow(), "SyncScheduler tick");
    });
  }
}

void SyncScheduler::stop() {
  if (m_timer) {
    m_timer->stop();
    m_timer.reset();
  }
  if (m_observing) {
    disconnect(m_observing);
    m_observing = {};
  }
}

void SyncScheduler::dispose() {
  // Set before stopping, so that start(), a late tick or a resume does nothing from here on.
  m_disposed = true;
  stop();
}

bool SyncScheduler::isRunning() const { return m_timer != nullptr; }

void SyncScheduler::didChangeAppLifecycleState(AppLifecycleState state) {
  if (state == AppLifecycleState::resumed && !m_disposed) runDetached(syncNow(), "SyncScheduler resumed");
}

QCoro::Task<> SyncScheduler::syncNow() {
  if (m_disposed || m_runner == nullptr) co_return;
  // Only the runner is used after the wait: the scheduler may be gone by then.
  SyncCycleRunner* runner = m_runner;
  try {
    // The task is held in a named variable so that it lives until the wait is over.
    auto cycle = runner->runCycle();
    co_await cycle;
  } catch (const std::exception& e) {
    qDebug().noquote() << QStringLiteral("SyncScheduler.syncNow unexpected error: ") + QString::fromUtf8(e.what()) +
                              QStringLiteral("\n(") + QString::fromUtf8(typeid(e).name()) + QLatin1Char(')');
  } catch (...) {
    qDebug().noquote() << QStringLiteral("SyncScheduler.syncNow unexpected error: unknown\n");
  }
}

}  // namespace korvane
