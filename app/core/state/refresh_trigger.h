#pragma once

// "Fetch the server's figures again now": fired after each sync cycle that
// changed something on either side (something applied, stale, pulled or
// recalculated, and no error). The server-figure notifiers listen to it; the
// sync engine's side decides when to fire.

#include <QObject>

namespace korvane {

class RefreshTrigger : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void fire() { emit refreshNow(); }

 signals:
  void refreshNow();
};

}  // namespace korvane
