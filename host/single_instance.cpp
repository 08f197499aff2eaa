#include "single_instance.h"

#ifdef _WIN32

#include "platform/win32_api.h"
#include "win32_window.h"

namespace korvane::host {

struct SingleInstance::Private {
  std::wstring mutexName;
  HANDLE mutex = nullptr;
  QString failureReason;
};

SingleInstance::SingleInstance(const QString& name) : m_private(std::make_unique<Private>()) {
  m_private->mutexName = (QStringLiteral("Local\\") + name + QStringLiteral(".instance")).toStdWString();
}

SingleInstance::~SingleInstance() {
  if (m_private->mutex != nullptr) {
    ::ReleaseMutex(m_private->mutex);
    ::CloseHandle(m_private->mutex);
  }
}

SingleInstance::Claim SingleInstance::claim() {
  m_private->mutex = ::CreateMutexW(nullptr, TRUE, m_private->mutexName.c_str());
  const DWORD error = ::GetLastError();
  if (m_private->mutex == nullptr) {
    // A copy running with other rights (elevated, say) holds a mutex this one
    // may not open: that is still another copy.
    if (error == ERROR_ACCESS_DENIED) return Claim::heldByAnotherCopy;
    m_private->failureReason =
        QStringLiteral("cannot create the mutex %1 (%2)")
            .arg(QString::fromStdWString(m_private->mutexName), qt_error_string(static_cast<int>(error)).trimmed());
    return Claim::failed;
  }
  if (error == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(m_private->mutex);
    m_private->mutex = nullptr;
    return Claim::heldByAnotherCopy;
  }
  return Claim::claimed;
}

bool SingleInstance::activateRunningCopy() {
  // The copy just started is in the foreground, so the system lets it bring
  // the running copy's window forward.
  const platform::WindowHandle window = platform::findWindow(kWindowClassName, u"korvane");
  if (window == nullptr) return false;
  platform::bringToFront(window);
  return true;
}

void SingleInstance::onActivationRequested(std::function<void()>) {}

QString SingleInstance::failureReason() const { return m_private->failureReason; }

}  // namespace korvane::host

#else

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace korvane::host {
namespace {

constexpr int kHandOverTimeoutMs = 3000;
const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kActivatedAnswer = QByteArrayLiteral("activated\n");

}  // namespace

struct SingleInstance::Private {
  QString lockPath;
  QString socketPath;
  std::unique_ptr<QLockFile> lock;
  std::unique_ptr<QLocalServer> server;
  std::function<void()> handler;
  QString failureReason;
};

SingleInstance::SingleInstance(const QString& name) : m_private(std::make_unique<Private>()) {
  // The runtime folder is the user's own, so the claim is per user, as the
  // database is.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  m_private->lockPath = QDir(folder).filePath(name + QStringLiteral(".lock"));
  m_private->socketPath = QDir(folder).filePath(name + QStringLiteral(".socket"));
}

SingleInstance::~SingleInstance() {
  if (m_private->server) m_private->server->close();
  m_private->server.reset();
  m_private->lock.reset();
}

SingleInstance::Claim SingleInstance::claim() {
  m_private->lock = std::make_unique<QLockFile>(m_private->lockPath);
  // A lock left by a copy that died is taken over.
  if (!m_private->lock->tryLock(0)) {
    const QLockFile::LockError error = m_private->lock->error();
    m_private->lock.reset();
    // Only a lock that exists and is live means another copy; a lock that
    // cannot even be created says nothing about other copies.
    if (error == QLockFile::LockFailedError) return Claim::heldByAnotherCopy;
    m_private->failureReason = QStringLiteral("cannot create the lock file %1 (%2)")
                                   .arg(QDir::toNativeSeparators(m_private->lockPath),
                                        error == QLockFile::PermissionError ? QStringLiteral("permission denied")
                                                                            : QStringLiteral("unknown error"));
    return Claim::failed;
  }
  QLocalServer::removeServer(m_private->socketPath);
  m_private->server = std::make_unique<QLocalServer>();
  m_private->server->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(m_private->server.get(), &QLocalServer::newConnection, m_private->server.get(), [this] {
    while (QLocalSocket* socket = m_private->server->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) return;
        if (socket->readLine() != kActivateRequest) {
          socket->disconnectFromServer();
          return;
        }
        if (m_private->handler) m_private->handler();
        socket->write(kActivatedAnswer);
        socket->flush();
        socket->disconnectFromServer();
      });
    }
  });
  m_private->server->listen(m_private->socketPath);
  return Claim::claimed;
}

bool SingleInstance::activateRunningCopy() {
  // The copy that asks has no window and no event loop yet: it waits on the
  // socket directly.
  QLocalSocket socket;
  socket.connectToServer(m_private->socketPath);
  if (!socket.waitForConnected(kHandOverTimeoutMs)) return false;
  socket.write(kActivateRequest);
  if (!socket.waitForBytesWritten(kHandOverTimeoutMs)) return false;
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(kHandOverTimeoutMs)) return false;
  }
  return socket.readLine() == kActivatedAnswer;
}

void SingleInstance::onActivationRequested(std::function<void()> handler) { m_private->handler = std::move(handler); }

QString SingleInstance::failureReason() const { return m_private->failureReason; }

}  // namespace korvane::host

#endif
