#pragma once

// The PIN lock, held by appLockProvider; the route guard reads it and the
// router's refresh listens to it.

#include <QString>

#include "core/state/notifier.h"
#include "features/auth/domain/app_lock_state.h"

namespace korvane {

class AppLockNotifier : public Notifier<AppLockState> {
 public:
  explicit AppLockNotifier(QObject* parent = nullptr) : Notifier(AppLockState::loading, parent) {}

  // unlocked becomes locked; any other state stays.
  virtual void lock() = 0;
  // Any state becomes unlocked.
  virtual void unlock() = 0;

  // Why the stored lock could not be read at start (an Arabic text), empty
  // when it was read. The lock page shows it.
  const QString& storageError() const { return m_storageError; }

 protected:
  void setStorageError(QString message) { m_storageError = std::move(message); }

 private:
  QString m_storageError;
};

}  // namespace korvane
