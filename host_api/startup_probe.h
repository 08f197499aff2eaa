#pragma once

// Start-up measurement hook shared by korvane and the bare reference program:
// when KORVANE_FIRST_FRAME_EXIT is set, the program prints "first-frame" on
// its standard output once the watched window has painted, and quits.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace korvane::host {

class StartupProbe : public QObject {
 public:
  static void installIfRequested(QWidget* window) {
    if (qEnvironmentVariableIsEmpty("KORVANE_FIRST_FRAME_EXIT")) return;
    window->installEventFilter(new StartupProbe(window));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_done && event->type() == QEvent::Paint) {
      m_done = true;
      // Report after the paint has been delivered.
      QTimer::singleShot(0, qApp, [] {
        std::fputs("first-frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  using QObject::QObject;
  bool m_done = false;
};

}  // namespace korvane::host
