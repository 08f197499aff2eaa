/*
 * Keeps the session's values in one of two stores behind the same interface, and moves from the
 * secure one to memory when it fails. The first operation starts a single probe read, and
 * operations arriving meanwhile wait for its result. Reads and writes then go through
 * readThrough() and writeThrough(), which turn a failure of the secure store into a switch to
 * memory instead of an error. Since any wait on that store may outlast the storage object,
 * coroutines hold a weak pointer to m_alive and test it before touching members again.
 */
#include "core/network/session_storage.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QSaveFile>
#include <QUuid>

#include <qcoro/qcorofuture.h>

#include "core/network/secure_store.h"
#include "core/utils/owner_only_file.h"

namespace korvane {

namespace {
// Gives 36 characters, hyphens included, without the surrounding braces.
QString newClientId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
}  // namespace

// ---- Memory ------------------------------------------------------------------
// QCoro 0.8 moves from an lvalue given to co_return, so members are returned as copies.

QCoro::Task<std::optional<QString>> InMemorySessionStorage::getAccessToken() {
  co_return std::optional<QString>(m_accessToken);
}

QCoro::Task<> InMemorySessionStorage::saveAccessToken(QString token) {
  m_accessToken = std::move(token);
  co_return;
}

QCoro::Task<std::optional<SessionCredentials>> InMemorySessionStorage::getCredentials() {
  co_return std::optional<SessionCredentials>(m_credentials);
}

QCoro::Task<> InMemorySessionStorage::saveCredentials(QString password, QString username) {
  // The parameters come as password, username, while the struct is filled as username, password.
  // Both are plain strings, so the compiler would not notice a swap.
  m_credentials = SessionCredentials{std::move(username), std::move(password)};
  co_return;
}

QCoro::Task<> InMemorySessionStorage::saveUserJson(QString) { co_return; }

QCoro::Task<std::optional<QString>> InMemorySessionStorage::getLastUserId() {
  co_return std::optional<QString>(m_lastUserId);
}

QCoro::Task<> InMemorySessionStorage::saveLastUserId(QString id) {
  m_lastUserId = std::move(id);
  co_return;
}

QCoro::Task<QString> InMemorySessionStorage::getSyncClientId() {
  // Made on the first request unless keepSyncClientId() has already supplied one; later calls
  // return the same id.
  if (!m_syncClientId) m_syncClientId = newClientId();
  co_return QString(*m_syncClientId);
}

QCoro::Task<> InMemorySessionStorage::clearSession() {
  m_accessToken.reset();
  m_credentials.reset();
  co_return;
}

// ---- Secure store --------------------------------------------------------------

// The entries of the host's secure-storage channel. A failure of the channel
// reaches the caller as the channel's error. An empty entry reads as none: it
// is what is left of an entry that could not be deleted.
class SecureStoreSessionStorage final : public SessionStorage {
 public:
  explicit SecureStoreSessionStorage(host::MethodChannelRegistry* channels) : m_store(channels) {}

  QCoro::Task<std::optional<QString>> read(QString key) { return m_store.read(std::move(key)); }
  QCoro::Task<> write(QString key, QString value) { return m_store.write(std::move(key), std::move(value)); }
  QCoro::Task<> remove(QString key) { return m_store.remove(std::move(key)); }

  QCoro::Task<std::optional<QString>> getAccessToken() override { return read(session_keys::kAccessToken); }
  QCoro::Task<> saveAccessToken(QString token) override { return write(session_keys::kAccessToken, token); }
  QCoro::Task<std::optional<SessionCredentials>> getCredentials() override {
    const auto username = co_await read(session_keys::kUsername);
    const auto password = co_await read(session_keys::kPassword);
    // Half a pair counts as no credentials, so a user name whose password is missing or emptied is
    // never handed out.
    if (!username || !password) co_return std::nullopt;
    co_return SessionCredentials{*username, *password};
  }
  QCoro::Task<> saveCredentials(QString password, QString username) override {
    // One after the other: when the user name cannot be written, the exception leaves here and the
    // password is not attempted.
    co_await write(session_keys::kUsername, username);
    co_await write(session_keys::kPassword, password);
  }
  QCoro::Task<> saveUserJson(QString json) override { return write(session_keys::kUserJson, json); }
  QCoro::Task<std::optional<QString>> getLastUserId() override { return read(session_keys::kLastUserId); }
  QCoro::Task<> saveLastUserId(QString id) override { return write(session_keys::kLastUserId, id); }
  QCoro::Task<QString> getSyncClientId() override {
    const auto stored = co_await read(session_keys::kSyncClientId);
    if (stored && !stored->isEmpty()) co_return *stored;
    const QString made = newClientId();
    // The id is returned only once it is stored. If the write fails, the exception reaches the
    // caller instead of an id that the next run would not find.
    co_await write(session_keys::kSyncClientId, made);
    co_return made;
  }

 protected:
  // Goes through every entry even when one fails, and then fails with the
  // first failure. An entry that cannot be deleted is overwritten with an
  // empty value, which reads as none: the next start is signed out.
  QCoro::Task<> clearSession() override {
    std::exception_ptr firstFailure;
    for (const QString& key : {session_keys::kAccessToken, session_keys::kUserJson, session_keys::kUsername,
                               session_keys::kPassword, session_keys::kRefreshToken}) {
      // The language forbids co_await inside a catch handler, so the outcome is carried out in
      // this flag and the emptying write follows after the handler.
      bool removed = false;
      try {
        co_await remove(key);
        removed = true;
      } catch (...) {
        if (!firstFailure) firstFailure = std::current_exception();
      }
      if (removed) continue;
      try {
        // A failure here is only logged, since firstFailure already holds the error of the
        // deletion. If just the user record resists deletion and is emptied, the other four
        // entries are still deleted and the call ends by throwing that one error.
        co_await write(key, QString());
      } catch (const std::exception& e) {
        qWarning().noquote() << "the secure-store entry" << key << "could neither be deleted nor emptied:" << e.what();
      } catch (...) {
        qWarning().noquote() << "the secure-store entry" << key << "could neither be deleted nor emptied";
      }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
  }

 private:
  SecureStore m_store;
};

// ---- The application's store -------------------------------------------------------

struct SecureSessionStorage::Resolution {
  QPromise<void> promise;
  QFuture<void> future;
};

SecureSessionStorage::SecureSessionStorage(host::MethodChannelRegistry* channels, QString appSupportFolder)
    : m_channels(channels),
      m_appSupportFolder(std::move(appSupportFolder)),
      m_secure(std::make_unique<SecureStoreSessionStorage>(channels)) {}

SecureSessionStorage::~SecureSessionStorage() = default;

// None until the probe has answered. The result can later change from false to true, when
// fallBackToMemory() replaces the delegate.
std::optional<bool> SecureSessionStorage::usesMemory() const {
  if (m_delegate == nullptr) return std::nullopt;
  return m_delegate == m_memory.get();
}

QString SecureSessionStorage::lastUserFilePath() const { return QDir(m_appSupportFolder).filePath(kLastUserFileName); }

QCoro::Task<SessionStorage*> SecureSessionStorage::delegate() {
  if (m_delegate != nullptr) co_return m_delegate;
  // Only the first caller gets in here. If two operations start before the probe answers, the
  // second finds m_resolution set and waits on the same future, so the store is probed once. The
  // resolution must be complete before _resolveDelegate() is called, because that coroutine starts
  // running at once and copies the pointer.
  if (!m_resolution) {
    m_resolution = std::make_shared<Resolution>();
    m_resolution->future = m_resolution->promise.future();
    m_resolution->promise.start();
    _resolveDelegate();
  }
  const std::weak_ptr<bool> alive = m_alive;
  // Copied into the coroutine's frame: m_resolution is a member and may be gone before the wait
  // ends.
  const QFuture<void> resolved = m_resolution->future;
  co_await resolved;
  if (alive.expired()) co_return nullptr;
  co_return m_delegate;
}

QCoro::Task<> SecureSessionStorage::_resolveDelegate() {
  const std::shared_ptr<Resolution> resolution = m_resolution;
  const std::weak_ptr<bool> alive = m_alive;
  QString failure;
  try {
    // The value read does not matter. A missing entry counts as success; only an exception means
    // that the store does not work.
    co_await m_secure->read(session_keys::kProbe);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  if (alive.expired()) {
    // Finished even though nothing was chosen, or the operations waiting in delegate() would never
    // wake; they find the storage gone and get a null pointer.
    resolution->promise.finish();
    co_return;
  }
  // Null, not empty, stands for success: an exception with an empty message still yields a
  // non-null string and so counts as a failure.
  if (failure.isNull()) {
    m_delegate = m_secure.get();
  } else {
    qDebug().noquote()
        << QStringLiteral("التخزين الآمن غير مدعوم على هذه المنصة (%1) — ستعمل الجلسة بالذاكرة وتنتهي بإغلاق التطبيق.")
               .arg(failure);
    m_delegate = m_memory.get();
  }
  // Comes after m_delegate is set, because finishing releases the waiters and they read that
  // member.
  resolution->promise.finish();
}

QCoro::Task<bool> SecureSessionStorage::onSecureStore() {
  const std::weak_ptr<bool> alive = m_alive;
  SessionStorage* chosen = co_await delegate();
  // The lifetime is tested first, so m_secure is not touched once the storage is gone. False thus
  // means either memory or a destroyed storage, and callers that go on to use members must test
  // m_alive themselves.
  co_return !alive.expired() && chosen == m_secure.get();
}

void SecureSessionStorage::fallBackToMemory(const std::exception_ptr& failure) {
  // Several operations may be waiting on the secure store when it breaks. The first failure makes
  // the switch; the later ones return here, which keeps the warning and the signal to one.
  if (m_delegate == m_memory.get()) return;
  QString reason = QStringLiteral("unknown error");
  try {
    // Rethrown only to get at the message; nothing leaves this function.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    reason = QString::fromUtf8(e.what());
  } catch (...) {
  }
  qWarning().noquote()
      << QStringLiteral("تعذّر الوصول إلى التخزين الآمن (%1) — ستعمل الجلسة بالذاكرة حتى إغلاق التطبيق.").arg(reason);
  // Both members change before the signal, so a slot that calls back into the storage already gets
  // the memory store. The flag tells this case from a failed probe, which clearSession() treats
  // differently.
  m_secureFailed = true;
  m_delegate = m_memory.get();
  emit keptInMemory();
}

template <typename T>
QCoro::Task<T> SecureSessionStorage::readThrough(QCoro::Task<T> (SessionStorage::*read)()) {
  // The store answers from the event loop; the storage may be gone by then
  // (the application closed meanwhile), and then nothing of it is touched.
  const std::weak_ptr<bool> alive = m_alive;
  const bool secure = co_await onSecureStore();
  if (alive.expired()) co_return T{};
  if (secure) {
    std::exception_ptr failure;
    try {
      co_return co_await (m_secure.get()->*read)();
    } catch (...) {
      failure = std::current_exception();
    }
    if (alive.expired()) co_return T{};
    fallBackToMemory(failure);
  }
  co_return co_await (m_memory.get()->*read)();
}

// The writer and its values come as plain parameters, not as a closure: GCC 12
// destroys a closure passed by value to a coroutine twice, and the values it
// captured with it.
template <typename... Args>
QCoro::Task<> SecureSessionStorage::writeThrough(QCoro::Task<> (SessionStorage::*write)(Args...), Args... args) {
  const std::weak_ptr<bool> alive = m_alive;
  // Nothing is lost by returning here while memory serves: callers whose values memory keeps have
  // written them there beforehand.
  if (!co_await onSecureStore()) co_return;
  std::exception_ptr failure;
  try {
    co_await (m_secure.get()->*write)(args...);
  } catch (...) {
    failure = std::current_exception();
  }
  // The failure is not passed on. The caller sees a completed write, and the session goes on from
  // memory.
  if (failure && !alive.expired()) fallBackToMemory(failure);
}

// Every value is also kept in memory, where a store failing later in the run
// finds what the run already knew.

QCoro::Task<std::optional<QString>> SecureSessionStorage::getAccessToken() {
  const std::weak_ptr<bool> alive = m_alive;
  std::optional<QString> token = co_await readThrough(&SessionStorage::getAccessToken);
  // Only a found token is copied, so a none leaves memory as it was. The memory store's coroutines
  // never suspend, so the storage cannot vanish during this step.
  if (token && !alive.expired()) co_await m_memory->saveAccessToken(*token);
  co_return token;
}

QCoro::Task<> SecureSessionStorage::saveAccessToken(QString token) {
  // Memory comes first: if the secure write fails, writeThrough() switches to memory, and the next
  // read must find the new token there.
  co_await m_memory->saveAccessToken(token);
  co_await writeThrough(&SessionStorage::saveAccessToken, token);
}

QCoro::Task<std::optional<SessionCredentials>> SecureSessionStorage::getCredentials() {
  const std::weak_ptr<bool> alive = m_alive;
  std::optional<SessionCredentials> credentials = co_await readThrough(&SessionStorage::getCredentials);
  if (credentials && !alive.expired()) co_await m_memory->saveCredentials(credentials->password, credentials->username);
  co_return credentials;
}

QCoro::Task<> SecureSessionStorage::saveCredentials(QString password, QString username) {
  co_await m_memory->saveCredentials(password, username);
  co_await writeThrough(&SessionStorage::saveCredentials, password, username);
}

QCoro::Task<> SecureSessionStorage::saveUserJson(QString json) {
  // No copy goes to memory, which keeps no user record; on a run that uses memory the record is
  // dropped.
  co_await writeThrough(&SessionStorage::saveUserJson, json);
}

QCoro::Task<std::optional<QString>> SecureSessionStorage::getLastUserId() {
  const std::weak_ptr<bool> alive = m_alive;
  std::optional<QString> stored = co_await readThrough(&SessionStorage::getLastUserId);
  if (alive.expired()) co_return stored;
  if (stored) {
    co_await m_memory->saveLastUserId(*stored);
    co_return stored;
  }
  // Reached when the serving store knows no id, for instance on a new run whose probe failed. A
  // file that cannot be opened means none.
  QFile file(lastUserFilePath());
  if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
  co_return QString::fromUtf8(file.readAll());
}

QCoro::Task<> SecureSessionStorage::saveLastUserId(QString id) {
  // Written first: it is what survives a run on the memory store.
  QDir().mkpath(m_appSupportFolder);
  // QSaveFile writes to a temporary file and puts it in place on commit(), so a failure halfway
  // leaves the previous id readable.
  QSaveFile file(lastUserFilePath());
  bool written = file.open(QIODevice::WriteOnly);
  if (written) keepToOwner(file);  // where the file system allows it
  // The chain stops at the first failure, so commit() runs only after an accepted write. An empty
  // id writes 0 bytes and still counts as written. Any failure is only logged, and the two stores
  // are tried all the same.
  written = written && file.write(id.toUtf8()) >= 0 && file.commit();
  if (!written) {
    qWarning().noquote() << "could not keep the last user id in" << lastUserFilePath() << ":" << file.errorString();
  }
  co_await m_memory->saveLastUserId(id);
  co_await writeThrough(&SessionStorage::saveLastUserId, id);
}

QCoro::Task<QString> SecureSessionStorage::getSyncClientId() {
  const std::weak_ptr<bool> alive = m_alive;
  const QString id = co_await readThrough(&SessionStorage::getSyncClientId);
  // Hands memory the id of the secure store, so that a later switch goes on with the same id
  // instead of making a new one.
  if (!alive.expired()) m_memory->keepSyncClientId(id);
  co_return id;
}

QCoro::Task<> SecureSessionStorage::clearSession() {
  const std::weak_ptr<bool> alive = m_alive;
  const bool secure = co_await onSecureStore();
  if (alive.expired()) co_return;
  // There are three cases. While the secure store serves, it is cleared, and a failure moves the
  // session to memory. If it failed earlier in the run, clearing is tried again but only logged.
  // If the probe failed, it is left alone. Memory is cleared in each case, as it holds copies of
  // the token and credentials.
  if (secure) {
    std::exception_ptr failure;
    try {
      // Calls clear(), not clearSession(), which also raises the inner store's own generation
      // count; the count seen by users of this object was already raised by its own clear().
      co_await m_secure->clear();
    } catch (...) {
      failure = std::current_exception();
    }
    if (alive.expired()) co_return;
    if (failure) fallBackToMemory(failure);
  } else if (m_secureFailed) {
    // What this run wrote before the store failed may still stand there.
    try {
      co_await m_secure->clear();
    } catch (const std::exception& e) {
      qWarning().noquote() << "the session's secure-store entries could not be cleared:" << e.what();
    } catch (...) {
      qWarning().noquote() << "the session's secure-store entries could not be cleared";
    }
    if (alive.expired()) co_return;
  }
  co_await m_memory->clear();
}

}  // namespace korvane
