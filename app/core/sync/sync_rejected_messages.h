#pragma once

// Per finished sync cycle, the texts that the application shell shows as
// error toasts (rejectedMessagesOf); empty lists are never emitted.

#include <QObject>
#include <QStringList>

namespace korvane {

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
