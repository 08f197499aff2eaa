#include "features/auth/data/app_lock_storage.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace korvane {

QCoro::Task<bool> AppLockStorage::hasPin() const {
  auto read = m_store.read(lock_keys::kPinHash);
  const std::optional<QString> hash = co_await read;
  co_return hash.has_value();
}

QCoro::Task<> AppLockStorage::setPin(QString pin) const {
  QByteArray salt(kSaltBytes, Qt::Uninitialized);
  for (char& byte : salt) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  const QByteArray hash = _derive(pin, salt);
  auto writeSalt = m_store.write(lock_keys::kPinSalt, QString::fromLatin1(salt.toBase64()));
  co_await writeSalt;
  auto writeHash = m_store.write(lock_keys::kPinHash, QString::fromLatin1(hash.toBase64()));
  co_await writeHash;
}

QCoro::Task<bool> AppLockStorage::verifyPin(QString pin) const {
  auto readSalt = m_store.read(lock_keys::kPinSalt);
  const std::optional<QString> salt = co_await readSalt;
  auto readHash = m_store.read(lock_keys::kPinHash);
  const std::optional<QString> hash = co_await readHash;
  if (!salt || !hash) co_return false;
  const QByteArray stored = QByteArray::fromBase64(hash->toLatin1());
  co_return _constantTimeEquals(stored, _derive(pin, QByteArray::fromBase64(salt->toLatin1())));
}

QCoro::Task<int> AppLockStorage::failedAttempts() const {
  auto read = m_store.read(lock_keys::kFailedAttempts);
  const std::optional<QString> text = co_await read;
  bool ok = false;
  const int count = text ? text->toInt(&ok) : 0;
  co_return ok&& count > 0 ? count : 0;
}

QCoro::Task<> AppLockStorage::saveFailure(int count, std::optional<QDateTime> until) const {
  auto writeCount = m_store.write(lock_keys::kFailedAttempts, QString::number(count));
  co_await writeCount;
  if (until) {
    auto writeUntil = m_store.write(lock_keys::kLockedUntil, until->toUTC().toString(Qt::ISODateWithMs));
    co_await writeUntil;
  } else {
    auto removeUntil = m_store.remove(lock_keys::kLockedUntil);
    co_await removeUntil;
  }
}

QCoro::Task<std::optional<QDateTime>> AppLockStorage::lockoutUntil() const {
  auto read = m_store.read(lock_keys::kLockedUntil);
  const std::optional<QString> text = co_await read;
  if (!text) co_return std::nullopt;
  QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
  if (!time.isValid()) time = QDateTime::fromString(*text, Qt::ISODate);
  if (!time.isValid()) co_return std::nullopt;
  co_return time.toLocalTime();
}

QCoro::Task<> AppLockStorage::resetFailures() const {
  auto removeCount = m_store.remove(lock_keys::kFailedAttempts);
  co_await removeCount;
  auto removeUntil = m_store.remove(lock_keys::kLockedUntil);
  co_await removeUntil;
}

QCoro::Task<> AppLockStorage::clearAll() const {
  for (const QString& key : {lock_keys::kPinHash, lock_keys::kPinSalt, lock_keys::kFailedAttempts,
                             lock_keys::kLockedUntil, lock_keys::kBiometric}) {
    auto remove = m_store.remove(key);
    co_await remove;
  }
}

QByteArray AppLockStorage::_derive(const QString& pin, const QByteArray& salt) {
  const QByteArray pinBytes = pin.toUtf8();
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, salt);
  mac.addData(pinBytes);
  QByteArray digest = mac.result();
  for (int i = 1; i < kIterations; ++i) {
    mac.reset();
    mac.addData(digest);
    mac.addData(pinBytes);
    digest = mac.result();
  }
  return digest;
}

bool AppLockStorage::_constantTimeEquals(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  }
  return difference == 0;
}

}  // namespace korvane
