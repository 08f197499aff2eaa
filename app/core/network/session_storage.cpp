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
// reaches the caller as the channel's error.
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
    if (!username || !password) co_return std::nullopt;
    co_return SessionCredentials{*username, *password};
  }
  QCoro::Task<> saveCredentials(QString password, QString username) override {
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
    co_await write(session_keys::kSyncClientId, made);
    co_return made;
  }

 protected:
  QCoro::Task<> clearSession() override {
    for (const QString& key : {session_keys::kAccessToken, session_keys::kUserJson, session_keys::kUsername,
                               session_keys::kPassword, session_keys::kRefreshToken}) {
      co_await remove(key);
    }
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

std::optional<bool> SecureSessionStorage::usesMemory() const {
  if (m_delegate == nullptr) return std::nullopt;
  return m_delegate == m_memory.get();
}

QString SecureSessionStorage::lastUserFilePath() const { return QDir(m_appSupportFolder).filePath(kLastUserFileName); }

QCoro::Task<SessionStorage*> SecureSessionStorage::delegate() {
  if (m_delegate != nullptr) co_return m_delegate;
  if (!m_resolution) {
    m_resolution = std::make_shared<Resolution>();
    m_resolution->future = m_resolution->promise.future();
    m_resolution->promise.start();
    _resolveDelegate();
  }
  const QFuture<void> resolved = m_resolution->future;
  co_await resolved;
  co_return m_delegate;
}

QCoro::Task<> SecureSessionStorage::_resolveDelegate() {
  const std::shared_ptr<Resolution> resolution = m_resolution;
  const std::weak_ptr<bool> alive = m_alive;
  QString failure;
  try {
    co_await m_secure->read(session_keys::kProbe);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  if (alive.expired()) {
    resolution->promise.finish();
    co_return;
  }
  if (failure.isNull()) {
    m_delegate = m_secure.get();
  } else {
    qDebug().noquote()
        << QStringLiteral("التخزين الآمن غير مدعوم على هذه المنصة (%1) — ستعمل الجلسة بالذاكرة وتنتهي بإغلاق التطبيق.")
               .arg(failure);
    m_memory = std::make_unique<InMemorySessionStorage>();
    m_delegate = m_memory.get();
  }
  resolution->promise.finish();
}

QCoro::Task<std::optional<QString>> SecureSessionStorage::getAccessToken() {
  co_return co_await (co_await delegate())->getAccessToken();
}

QCoro::Task<> SecureSessionStorage::saveAccessToken(QString token) {
  co_await (co_await delegate())->saveAccessToken(std::move(token));
}

QCoro::Task<std::optional<SessionCredentials>> SecureSessionStorage::getCredentials() {
  co_return co_await (co_await delegate())->getCredentials();
}

QCoro::Task<> SecureSessionStorage::saveCredentials(QString password, QString username) {
  co_await (co_await delegate())->saveCredentials(std::move(password), std::move(username));
}

QCoro::Task<> SecureSessionStorage::saveUserJson(QString json) {
  co_await (co_await delegate())->saveUserJson(std::move(json));
}

QCoro::Task<std::optional<QString>> SecureSessionStorage::getLastUserId() {
  const auto stored = co_await (co_await delegate())->getLastUserId();
  if (stored) co_return stored;
  QFile file(lastUserFilePath());
  if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
  co_return QString::fromUtf8(file.readAll());
}

QCoro::Task<> SecureSessionStorage::saveLastUserId(QString id) {
  // Written first: it is what survives a run on the memory store.
  QDir().mkpath(m_appSupportFolder);
  QSaveFile file(lastUserFilePath());
  bool written = file.open(QIODevice::WriteOnly);
  if (written) keepToOwner(file);  // where the file system allows it
  written = written && file.write(id.toUtf8()) >= 0 && file.commit();
  if (!written) {
    qWarning().noquote() << "could not keep the last user id in" << lastUserFilePath() << ":" << file.errorString();
  }
  co_await (co_await delegate())->saveLastUserId(std::move(id));
}

QCoro::Task<QString> SecureSessionStorage::getSyncClientId() {
  co_return co_await (co_await delegate())->getSyncClientId();
}

QCoro::Task<> SecureSessionStorage::clearSession() { co_await (co_await delegate())->clear(); }

}  // namespace korvane
