#pragma once

// Decides when a sync cycle runs while a user is signed in: once at start,
// every 45 seconds, and each time the window comes back to the foreground.
// Every other trigger (the banner, the problems sheet, the connection
// monitor) calls syncNow(). The runner lets only one cycle run at a time, so
// triggers that come close together cost nothing.
//
//   SyncScheduler scheduler(&runner, makeQtPeriodicTimer, &lifecycle);
//   scheduler.start();   // at sign-in
//   scheduler.stop();    // at sign-out; a running cycle is not interrupted

#include <QMetaObject>
#include <QObject>

#include <memory>

#include <qcoro/qcorotask.h>

#include "core/sync/periodic_timer.h"
#include "core/utils/app_lifecycle.h"

namespace korvane {

class SyncCycleRunner;

class SyncScheduler : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPeriodMs = 45 * 1000;

  // Without a runner no cycle ever runs; without a lifecycle the foreground
  // trigger is absent.
  SyncScheduler(SyncCycleRunner* runner, PeriodicTimerFactory makeTimer, AppLifecycle* lifecycle,
                QObject* parent = nullptr);
  ~SyncScheduler() override;

  // Begins scheduled syncing; nothing when disposed or already started.
  virtual void start();
  // Cancels the timer and the foreground trigger.
  virtual void stop();
  // Final: afterwards nothing starts a cycle.
  virtual void dispose();
  // Runs one cycle unless disposed; never fails.
  virtual QCoro::Task<> syncNow();
  virtual bool isRunning() const;

  bool isDisposed() const { return m_disposed; }
  void didChangeAppLifecycleState(AppLifecycleState state);

 private:
  SyncCycleRunner* m_runner;
  PeriodicTimerFactory m_makeTimer;
  AppLifecycle* m_lifecycle;
  std::unique_ptr<PeriodicTimer> m_timer;
  QMetaObject::Connection m_observing;
  bool m_disposed = false;
};

}  // namespace korvane
