#pragma once

// The application's lifecycle as the window reports it: shown and active
// (resumed), shown without focus (inactive), minimised or hidden (hidden).
// The PIN lock observes it to lock again after a while in the background.
// The root component feeds it from its window (appLifecycleProvider).

#include <QObject>

namespace korvane {

enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

class AppLifecycle : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  AppLifecycleState state() const { return m_state; }
  // Tells every observer of a new state; repeating the current one says nothing.
  void report(AppLifecycleState state) {
    if (state == m_state) return;
    m_state = state;
    emit changed(state);
  }

 signals:
  void changed(korvane::AppLifecycleState state);

 private:
  AppLifecycleState m_state = AppLifecycleState::resumed;
};

}  // namespace korvane
