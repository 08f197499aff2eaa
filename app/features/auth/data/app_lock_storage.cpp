/*
 * Keeps the PIN lock's entries behind three private operations, read, write and remove, on which
 * the public methods are built. Each of the three first awaits chooseStore, which settles once
 * whether the secure store or memory is used. With the secure store, entries it refuses to change
 * go to an overlay that is consulted before it. The choice and both in-memory tables sit in one
 * shared Backing, which the coroutines hold by their own pointer while suspended.
 */
#include "features/auth/data/app_lock_storage.h"

#include <QDebug>
#include <QFuture>
#include <QHash>
#include <QMessageAuthenticationCode>
#include <QPromise>
#include <QRandomGenerator>

#include <qcoro/qcorofuture.h>

namespace korvane {

namespace {
const QString kProbeKey = QStringLiteral("probe");
}  // namespace

// State shared by the coroutines in progress. The choice leaves undecided once and never changes
// again; memory is used only after the choice memory, overlay only after the choice secure.
struct AppLockStorage::Backing {
  enum class Choice { undecided, secure, memory };
  Choice choice = Choice::undecided;
  bool probing = false;
  QPromise<void> chosen;
  // The entries of a run without a working secure store.
  QHash<QString, QString> memory;
  // A secure store that passed the probe and then failed a write or a
  // delete: what could not be stored, for the rest of the run (none: deleted).
  // It is read before the store; a failing read still reaches the caller, so
  // that a store that cannot be read never passes for one without a PIN.
  QHash<QString, std::optional<QString>> overlay;
};

namespace {

// The pointer must not be null, since rethrowing a null exception_ptr is undefined; the callers
// here pass only a caught failure.
QString describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}

void warnKeptInMemory(const QString& key, const std::exception_ptr& failure) {
  qWarning().noquote() << QStringLiteral("تعذّر حفظ %1 في التخزين الآمن (%2) — يُحفظ بالذاكرة لهذا التشغيل فقط.")
                              .arg(key, describe(failure));
}

}  // namespace

AppLockStorage::AppLockStorage(host::MethodChannelRegistry* channels)
    : m_store(channels), m_backing(std::make_shared<Backing>()) {}

std::optional<bool> AppLockStorage::usesMemory() const {
  if (m_backing->choice == Backing::Choice::undecided) return std::nullopt;
  // One overlay entry is enough to answer true, even if it only records a delete.
  return m_backing->choice == Backing::Choice::memory || !m_backing->overlay.isEmpty();
}

QCoro::Task<> AppLockStorage::chooseStore() const {
  const std::shared_ptr<Backing> backing = m_backing;
  if (backing->choice != Backing::Choice::undecided) co_return;
  // A second caller waits for the running probe instead of starting its own.
  if (backing->probing) {
    const QFuture<void> chosen = backing->chosen.future();
    co_await chosen;
    co_return;
  }
  backing->probing = true;
  backing->chosen.start();
  QString failure;
  try {
    // Only an exception fails the probe; finding no such entry is a good answer.
    auto probe = m_store.read(kProbeKey);
    co_await probe;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  // A null string means no exception. An exception with an empty text still gives a non-null
  // string and counts as a failure.
  if (failure.isNull()) {
    backing->choice = Backing::Choice::secure;
  } else {
    qDebug().noquote() << QStringLiteral(
                              "التخزين الآمن غير مدعوم على هذه المنصة (%1) — رمز القفل يُحفظ بالذاكرة لهذا التشغيل فقط.")
                              .arg(failure);
    backing->choice = Backing::Choice::memory;
  }
  // Must come after the choice is set: the waiting callers look at it as soon as they resume.
  backing->chosen.finish();
}

QCoro::Task<std::optional<QString>> AppLockStorage::read(QString key) const {
  const std::shared_ptr<Backing> backing = m_backing;
  auto choose = chooseStore();
  co_await choose;
  if (backing->choice == Backing::Choice::memory) {
    // QHash::value gives an empty string for a missing key, which would look like a stored entry.
    if (!backing->memory.contains(key)) co_return std::nullopt;
    co_return backing->memory.value(key);
  }
  // A recorded delete answers none here and hides the old entry that the store still holds.
  if (backing->overlay.contains(key)) co_return std::optional<QString>(backing->overlay.value(key));
  auto answer = m_store.read(key);
  co_return co_await answer;
}

QCoro::Task<> AppLockStorage::write(QString key, QString value) const {
  const std::shared_ptr<Backing> backing = m_backing;
  auto choose = chooseStore();
  co_await choose;
  if (backing->choice == Backing::Choice::memory) {
    backing->memory.insert(key, value);
    co_return;
  }
  std::exception_ptr failure;
  try {
    auto answer = m_store.write(key, value);
    co_await answer;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // An older overlay value would otherwise go on hiding the one just stored.
    backing->overlay.remove(key);
    co_return;
  }
  // A keyring that asked for a new password and was cancelled: the PIN
  // works for this run, and the user is told so.
  warnKeptInMemory(key, failure);
  backing->overlay.insert(key, value);
}

QCoro::Task<> AppLockStorage::remove(QString key) const {
  const std::shared_ptr<Backing> backing = m_backing;
  auto choose = chooseStore();
  co_await choose;
  if (backing->choice == Backing::Choice::memory) {
    backing->memory.remove(key);
    co_return;
  }
  std::exception_ptr failure;
  try {
    auto answer = m_store.remove(key);
    co_await answer;
  } catch (...) {
    // Kept for later because the second attempt below has to co_await, which C++ does not allow
    // inside a catch block.
    failure = std::current_exception();
  }
  if (!failure) {
    backing->overlay.remove(key);
    co_return;
  }
  // Emptied instead, which reads as none at the next start too.
  try {
    auto emptying = m_store.write(key, QString());
    co_await emptying;
    backing->overlay.remove(key);
    co_return;
  } catch (...) {
  }
  warnKeptInMemory(key, failure);
  backing->overlay.insert(key, std::nullopt);
}

// Only the hash decides; a salt alone is no PIN. A failed read is thrown on, and
// AppLockNotifierImpl then stays locked.
QCoro::Task<bool> AppLockStorage::hasPin() const {
  auto reading = read(lock_keys::kPinHash);
  const std::optional<QString> hash = co_await reading;
  co_return hash.has_value();
}

QCoro::Task<> AppLockStorage::setPin(QString pin) const {
  QByteArray salt(kSaltBytes, Qt::Uninitialized);
  // Bytes from the operating system's random source; bounded(256) gives 0 to 255.
  for (char& byte : salt) byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
  const QByteArray hash = _derive(pin, salt);
  auto writeSalt = write(lock_keys::kPinSalt, QString::fromLatin1(salt.toBase64()));
  co_await writeSalt;
  // The hash goes last: if a first set-up stops between the two writes, hasPin() still answers
  // false and the user is asked to set a PIN again.
  auto writeHash = write(lock_keys::kPinHash, QString::fromLatin1(hash.toBase64()));
  co_await writeHash;
}

QCoro::Task<bool> AppLockStorage::verifyPin(QString pin) const {
  auto readSalt = read(lock_keys::kPinSalt);
  const std::optional<QString> salt = co_await readSalt;
  auto readHash = read(lock_keys::kPinHash);
  const std::optional<QString> hash = co_await readHash;
  if (!salt || !hash) co_return false;
  const QByteArray stored = QByteArray::fromBase64(hash->toLatin1());
  co_return _constantTimeEquals(stored, _derive(pin, QByteArray::fromBase64(salt->toLatin1())));
}

QCoro::Task<int> AppLockStorage::failedAttempts() const {
  auto reading = read(lock_keys::kFailedAttempts);
  const std::optional<QString> text = co_await reading;
  bool ok = false;
  const int count = text ? text->toInt(&ok) : 0;
  // "3" gives 3; "-3", "abc" and a number too large for int all give 0.
  co_return ok&& count > 0 ? count : 0;
}

QCoro::Task<> AppLockStorage::saveFailure(int count, std::optional<QDateTime> until) const {
  auto writeCount = write(lock_keys::kFailedAttempts, QString::number(count));
  co_await writeCount;
  if (until) {
    // Stored in UTC, so that a change of time zone does not move the end of the lockout.
    auto writeUntil = write(lock_keys::kLockedUntil, until->toUTC().toString(Qt::ISODateWithMs));
    co_await writeUntil;
  } else {
    auto removeUntil = remove(lock_keys::kLockedUntil);
    co_await removeUntil;
  }
}

QCoro::Task<std::optional<QDateTime>> AppLockStorage::lockoutUntil() const {
  auto reading = read(lock_keys::kLockedUntil);
  const std::optional<QString> text = co_await reading;
  if (!text) co_return std::nullopt;
  QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
  // Text that the format with milliseconds rejects gets a second try without them; if both fail
  // there is no lockout.
  if (!time.isValid()) time = QDateTime::fromString(*text, Qt::ISODate);
  if (!time.isValid()) co_return std::nullopt;
  co_return time.toLocalTime();
}

QCoro::Task<> AppLockStorage::resetFailures() const {
  auto removeCount = remove(lock_keys::kFailedAttempts);
  co_await removeCount;
  auto removeUntil = remove(lock_keys::kLockedUntil);
  co_await removeUntil;
}

QCoro::Task<> AppLockStorage::clearAll() const {
  // remove() deals with a refused delete itself, so one failure does not stop the rest. The hash
  // goes first: once it is gone, no PIN counts as set.
  for (const QString& key : {lock_keys::kPinHash, lock_keys::kPinSalt, lock_keys::kFailedAttempts,
                             lock_keys::kLockedUntil, lock_keys::kBiometric}) {
    auto removing = remove(key);
    co_await removing;
  }
}

QByteArray AppLockStorage::_derive(const QString& pin, const QByteArray& salt) {
  const QByteArray pinBytes = pin.toUtf8();
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, salt);
  mac.addData(pinBytes);
  QByteArray digest = mac.result();
  // Starts at 1 because the digest above is the first round: 1 + 9,999 = kIterations. Stored
  // hashes carry no round count, so changing it, or the order of digest and PIN, makes existing
  // PINs fail.
  for (int i = 1; i < kIterations; ++i) {
    // Clears the data but keeps the salt as the key.
    mac.reset();
    mac.addData(digest);
    mac.addData(pinBytes);
    digest = mac.result();
  }
  return digest;
}

bool AppLockStorage::_constantTimeEquals(const QByteArray& a, const QByteArray& b) {
  // A derived digest has 32 bytes, so a damaged stored hash of another length is refused here.
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    // Differing bits pile up and are never cleared: 0x41 against 0x43 leaves 0x02, whatever
    // follows.
    difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  }
  return difference == 0;
}

}  // namespace korvane
