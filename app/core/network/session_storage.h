#pragma once

// What the application keeps to talk to the server as the signed-in user:
// the access token, the user name and password for the silent re-login, the
// user record of the last login, the last user id and this installation's
// sync client id. SecureSessionStorage keeps them in the platform's secure
// store (the host's secure-storage channel) under keys beginning with
// "korvane.", or, where that store does not work, in memory for the run.

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace korvane {

namespace host {
class MethodChannelRegistry;
}

struct SessionCredentials {
  QString username;
  QString password;
  bool operator==(const SessionCredentials&) const = default;
};

namespace session_keys {
inline const QString kAccessToken = QStringLiteral("korvane.access_token");
inline const QString kUserJson = QStringLiteral("korvane.user_json");
inline const QString kUsername = QStringLiteral("korvane.username");
inline const QString kPassword = QStringLiteral("korvane.password");
inline const QString kRefreshToken = QStringLiteral("korvane.refresh_token");
inline const QString kLastUserId = QStringLiteral("korvane.last_user_id");
inline const QString kSyncClientId = QStringLiteral("korvane.sync_client_id");
inline const QString kProbe = QStringLiteral("probe");
}  // namespace session_keys

class SessionStorage {
 public:
  virtual ~SessionStorage() = default;

  virtual QCoro::Task<std::optional<QString>> getAccessToken() = 0;
  virtual QCoro::Task<> saveAccessToken(QString token) = 0;
  // None unless both the user name and the password are stored.
  virtual QCoro::Task<std::optional<SessionCredentials>> getCredentials() = 0;
  virtual QCoro::Task<> saveCredentials(QString password, QString username) = 0;
  virtual QCoro::Task<> saveUserJson(QString json) = 0;
  virtual QCoro::Task<std::optional<QString>> getLastUserId() = 0;
  virtual QCoro::Task<> saveLastUserId(QString id) = 0;
  // Made (UUID v4) and kept on first use; never empty.
  virtual QCoro::Task<QString> getSyncClientId() = 0;

  // Forgets the session (token, credentials, user record); keeps the last
  // user id and the sync client id.
  QCoro::Task<> clear() {
    ++m_sessionGeneration;
    return clearSession();
  }
  // Goes up with every clear, so that work started for one session (a silent
  // re-login) can tell that the session ended while it ran.
  quint64 sessionGeneration() const { return m_sessionGeneration; }

 protected:
  virtual QCoro::Task<> clearSession() = 0;

 private:
  quint64 m_sessionGeneration = 0;
};

// The session for this run only. It keeps no user record.
class InMemorySessionStorage final : public SessionStorage {
 public:
  QCoro::Task<std::optional<QString>> getAccessToken() override;
  QCoro::Task<> saveAccessToken(QString token) override;
  QCoro::Task<std::optional<SessionCredentials>> getCredentials() override;
  QCoro::Task<> saveCredentials(QString password, QString username) override;
  QCoro::Task<> saveUserJson(QString json) override;
  QCoro::Task<std::optional<QString>> getLastUserId() override;
  QCoro::Task<> saveLastUserId(QString id) override;
  QCoro::Task<QString> getSyncClientId() override;

  // Takes a client id made elsewhere, so that a store taking over keeps it.
  void keepSyncClientId(QString id) { m_syncClientId = std::move(id); }

 protected:
  QCoro::Task<> clearSession() override;

 private:
  std::optional<QString> m_accessToken;
  std::optional<SessionCredentials> m_credentials;
  std::optional<QString> m_syncClientId;
  std::optional<QString> m_lastUserId;
};

class SecureStoreSessionStorage;

// The application's session store. On first use it reads the entry "probe"
// once: when that works the secure store is used for the run, when it fails
// the memory store is. The last user id is also written to a small file in
// the application-support folder (it is not secret), so that a run on the
// memory store still knows who signed in last.
//
// A secure store that passed the probe can still fail later (a keyring that
// asks for a new password and is cancelled, a locked or vanished keyring).
// Then the session moves to memory for the rest of the run, with what this
// run already knew of it, and keptInMemory() is emitted once: a working
// sign-in is never refused for the store's sake. A clear never fails: an
// entry that cannot be deleted is overwritten with an empty value, and an
// empty entry reads as none, so that the next start is signed out.
class SecureSessionStorage final : public QObject, public SessionStorage {
  Q_OBJECT

 public:
  SecureSessionStorage(host::MethodChannelRegistry* channels, QString appSupportFolder);
  ~SecureSessionStorage() override;

  QCoro::Task<std::optional<QString>> getAccessToken() override;
  QCoro::Task<> saveAccessToken(QString token) override;
  QCoro::Task<std::optional<SessionCredentials>> getCredentials() override;
  QCoro::Task<> saveCredentials(QString password, QString username) override;
  QCoro::Task<> saveUserJson(QString json) override;
  QCoro::Task<std::optional<QString>> getLastUserId() override;
  QCoro::Task<> saveLastUserId(QString id) override;
  QCoro::Task<QString> getSyncClientId() override;

  // After the first operation: whether the memory store was chosen.
  std::optional<bool> usesMemory() const;
  QString lastUserFilePath() const;

 signals:
  // The secure store failed after its probe: the session lives in memory
  // from now until the end of the run.
  void keptInMemory();

 protected:
  QCoro::Task<> clearSession() override;

 private:
  QCoro::Task<SessionStorage*> delegate();
  QCoro::Task<> _resolveDelegate();
  // Whether the secure store serves this call (after the probe, until it fails).
  QCoro::Task<bool> onSecureStore();
  // Moves the session to memory for the rest of the run.
  void fallBackToMemory(const std::exception_ptr& failure);
  // A read from the secure store while it serves, else from memory.
  template <typename T>
  QCoro::Task<T> readThrough(QCoro::Task<T> (SessionStorage::*read)());
  // A write to the secure store while it serves (memory is written by the caller).
  template <typename... Args>
  QCoro::Task<> writeThrough(QCoro::Task<> (SessionStorage::*write)(Args...), Args... args);

  host::MethodChannelRegistry* m_channels;
  QString m_appSupportFolder;
  std::unique_ptr<SecureStoreSessionStorage> m_secure;
  // The memory store of the run: chosen by a failing probe, or, while the
  // secure store works, kept abreast of it so that it can take over.
  std::unique_ptr<InMemorySessionStorage> m_memory = std::make_unique<InMemorySessionStorage>();
  SessionStorage* m_delegate = nullptr;
  // The secure store passed the probe and failed later in the run.
  bool m_secureFailed = false;
  struct Resolution;
  std::shared_ptr<Resolution> m_resolution;
  // Lets a probe answer that comes after destruction touch nothing.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

inline const QString kLastUserFileName = QStringLiteral("last_user_id");

}  // namespace korvane
