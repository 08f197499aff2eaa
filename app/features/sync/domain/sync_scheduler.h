#pragma once

// What the application shell needs of the sync machinery: the scheduler
// (kept alive once the shell first asks for it) and the rejected messages of
// finished sync cycles. The sync engine fills syncSchedulerProvider and
// syncRejectedMessagesProvider (shared_providers/sync_providers.h).

#include <QObject>
#include <QStringList>

namespace korvane {

// Runs sync cycles while a user is signed in.
class SyncScheduler : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual bool isRunning() const = 0;
};

// Per finished sync cycle, the texts to show as error toasts; empty lists are
// never emitted.
class SyncRejectedMessages : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void publish(const QStringList& messages) {
    if (!messages.isEmpty()) emit emitted(messages);
  }

 signals:
  void emitted(const QStringList& messages);
};

}  // namespace korvane
