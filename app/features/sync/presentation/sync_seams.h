#pragma once

// What the application shell needs of the sync machinery, with in-memory
// stand-ins until the sync engine exists: the scheduler (kept alive once the
// shell first asks for it), the rejected messages of finished sync cycles and
// the status strip above the pages.

#include <QObject>
#include <QStringList>
#include <QWidget>

#include "core/state/stream.h"

namespace korvane {

class AuthNotifier;

// Runs sync cycles while a user is signed in.
class SyncScheduler : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual bool isRunning() const = 0;
};

// Stand-in: follows the sign-in state (started when authenticated, stopped
// otherwise) but runs no cycle, since there is no sync engine yet.
class InMemorySyncScheduler : public SyncScheduler {
  Q_OBJECT

 public:
  explicit InMemorySyncScheduler(AuthNotifier& auth, QObject* parent = nullptr);
  bool isRunning() const override { return m_running; }
  int startCount() const { return m_startCount; }

 private:
  void follow();
  AuthNotifier& m_auth;
  bool m_running = false;
  int m_startCount = 0;
};

// Per finished sync cycle, the texts to show as error toasts; empty lists are
// never emitted.
class SyncRejectedMessages : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void emitted(const QStringList& messages);
};

// Stand-in: nothing is synced, so only publish() (tests) emits.
class InMemorySyncRejectedMessages : public SyncRejectedMessages {
  Q_OBJECT

 public:
  using SyncRejectedMessages::SyncRejectedMessages;
  void publish(const QStringList& messages) {
    if (!messages.isEmpty()) emit emitted(messages);
  }
};

// The strip above the page content that shows the connection, pending and
// problem state of the sync. Stand-in: there is no sync state yet, so it
// shows nothing and takes no room.
class SyncStatusBanner : public QWidget {
  Q_OBJECT

 public:
  explicit SyncStatusBanner(QWidget* parent = nullptr);
};

}  // namespace korvane
