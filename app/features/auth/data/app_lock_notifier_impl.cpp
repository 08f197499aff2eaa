/*
 * Moves the lock between its states from three sides: the stored PIN read once at construction,
 * the pages calling lock and unlock, and the application's lifecycle changes. The first read
 * settles the state only while it is still loading. Later the lifecycle handler notes when the
 * application left and calls lock on a return that took too long.
 */
#include "features/auth/data/app_lock_notifier_impl.h"

#include <QDebug>
#include <QPointer>

#include "core/utils/clock.h"
#include "core/utils/uncaught_errors.h"
#include "features/auth/data/app_lock_storage.h"

namespace korvane {

AppLockNotifierImpl::AppLockNotifierImpl(const AppLockStorage& storage, AppLifecycle& lifecycle, const Clock& clock,
                                         QObject* parent)
    : AppLockNotifier(parent), m_storage(storage), m_clock(clock) {
  connect(&lifecycle, &AppLifecycle::changed, this, &AppLockNotifierImpl::didChangeAppLifecycleState);
  runDetached(_init(), "reading the PIN lock");
}

QCoro::Task<> AppLockNotifierImpl::_init() {
  const QPointer<AppLockNotifierImpl> self(this);
  AppLockState next = AppLockState::locked;
  QString failure;
  try {
    auto read = m_storage.hasPin();
    next = co_await read ? AppLockState::locked : AppLockState::needsSetup;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  // The notifier may be destroyed during the read, and an unlock() meanwhile must not be
  // overwritten by this older answer.
  if (!self || state() != AppLockState::loading) co_return;
  if (!failure.isNull()) {
    // Staying on the splash for ever would leave no way out: the lock page
    // says what happened and offers the logout. A PIN may exist, so the
    // application stays locked.
    qWarning().noquote() << "the PIN lock could not be read:" << failure;
    setStorageError(kStorageUnreadable);
  }
  setState(next);
}

void AppLockNotifierImpl::lock() {
  // Loading and needsSetup stay as they are: without a PIN there would be nothing to unlock with.
  if (state() == AppLockState::unlocked) setState(AppLockState::locked);
}

void AppLockNotifierImpl::unlock() { setState(AppLockState::unlocked); }

void AppLockNotifierImpl::didChangeAppLifecycleState(AppLifecycleState lifecycle) {
  switch (lifecycle) {
    case AppLifecycleState::hidden:
    case AppLifecycleState::paused:
      // The time counts from the first departure.
      if (!m_backgroundSince) m_backgroundSince = m_clock.now();
      break;
    case AppLifecycleState::resumed: {
      // Taking the time out also clears it, so that the next absence is measured from its own
      // start.
      const std::optional<QDateTime> since = std::exchange(m_backgroundSince, std::nullopt);
      if (!since) break;
      const qint64 away = since->msecsTo(m_clock.now());
      // Exactly 60,000 ms away locks, 59,999 does not. A negative span means the clock was set
      // back and the real absence is unknown, so it locks too.
      if (away >= kRelockAfterMs || away < 0) lock();
      break;
    }
    case AppLifecycleState::detached:
    case AppLifecycleState::inactive:
      break;
  }
}

}  // namespace korvane
