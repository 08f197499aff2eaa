#pragma once

// What the PIN lock keeps: a random salt and a salted, iterated HMAC-SHA256
// of the PIN (never the PIN itself), the count of wrong entries in a row and
// the time until which entry is refused. They live in the platform's secure
// store; where that store does not work at all (its first read fails, as on a
// desktop without a keyring), they live in memory for the run, like the
// session, and the user sets a PIN again at the next start. They are never
// written to a plain file. A store that passed the probe and later fails a
// write keeps that entry in memory for the run (usesMemory() then says so);
// one that fails a delete gets the entry emptied, and an empty entry reads as
// none. A failing read of a working store reaches the caller.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/network/secure_store.h"

namespace korvane {

namespace lock_keys {
inline const QString kPinSalt = QStringLiteral("korvane.lock_pin_salt");
inline const QString kPinHash = QStringLiteral("korvane.lock_pin_hash");
inline const QString kFailedAttempts = QStringLiteral("korvane.lock_failed_attempts");
inline const QString kLockedUntil = QStringLiteral("korvane.lock_locked_until");
inline const QString kBiometric = QStringLiteral("korvane.lock_biometric");
}  // namespace lock_keys

class AppLockStorage {
 public:
  static constexpr int kSaltBytes = 16;
  static constexpr int kIterations = 10000;

  explicit AppLockStorage(host::MethodChannelRegistry* channels);

  // Once the first operation has chosen the store: whether the lock (or a
  // part of it that the store refused) lives in memory for this run only.
  std::optional<bool> usesMemory() const;

  // Whether a PIN hash is stored.
  QCoro::Task<bool> hasPin() const;
  // Stores a new salt, then the hash of the PIN under it.
  QCoro::Task<> setPin(QString pin) const;
  // False when no PIN is stored.
  QCoro::Task<bool> verifyPin(QString pin) const;

  // The stored count of wrong entries in a row; 0 when absent or damaged.
  QCoro::Task<int> failedAttempts() const;
  // Writes the count, and the lockout end or (without one) deletes it.
  QCoro::Task<> saveFailure(int count, std::optional<QDateTime> until) const;
  // The lockout end in local time; none when absent or damaged.
  QCoro::Task<std::optional<QDateTime>> lockoutUntil() const;
  QCoro::Task<> resetFailures() const;
  // Deletes every lock entry: the PIN, its salt, the wrong entries, the lockout.
  QCoro::Task<> clearAll() const;

  // HMAC-SHA256 keyed with the salt: D = H(pin), then 9,999 times D = H(D + pin).
  static QByteArray _derive(const QString& pin, const QByteArray& salt);
  // Looks at every byte, so that the time taken says nothing about where a
  // difference lies.
  static bool _constantTimeEquals(const QByteArray& a, const QByteArray& b);

 private:
  struct Backing;

  // Reads the entry "probe" once, on the first operation; calls made
  // meanwhile wait for the same answer.
  QCoro::Task<> chooseStore() const;
  QCoro::Task<std::optional<QString>> read(QString key) const;
  QCoro::Task<> write(QString key, QString value) const;
  QCoro::Task<> remove(QString key) const;

  SecureStore m_store;
  std::shared_ptr<Backing> m_backing;
};

}  // namespace korvane
