#pragma once

// The PIN lock behind appLockProvider: loading until the secure store says
// whether a PIN is kept (locked) or not (needsSetup); the lock and set-up
// pages unlock it, and it locks again when the application returns after 60
// seconds or more in the background (or after the clock went back).

#include <QDateTime>

#include <optional>

#include <qcoro/qcorotask.h>

#include "core/utils/app_lifecycle.h"
#include "features/auth/domain/app_lock_notifier.h"

namespace korvane {

class AppLockStorage;
class Clock;

class AppLockNotifierImpl final : public AppLockNotifier {
 public:
  static constexpr qint64 kRelockAfterMs = 60 * 1000;
  // Shown on the lock page when the stored lock could not be read.
  static inline const QString kStorageUnreadable =
      QStringLiteral("تعذّرت قراءة رمز القفل من التخزين الآمن. يمكنك تسجيل الخروج ثم الدخول من جديد.");

  AppLockNotifierImpl(const AppLockStorage& storage, AppLifecycle& lifecycle, const Clock& clock,
                      QObject* parent = nullptr);

  void lock() override;
  void unlock() override;
  void didChangeAppLifecycleState(AppLifecycleState state);

 private:
  QCoro::Task<> _init();

  const AppLockStorage& m_storage;
  const Clock& m_clock;
  std::optional<QDateTime> m_backgroundSince;
};

}  // namespace korvane
