#pragma once

// Start-up measurement hook shared by korvane and the bare reference program:
// when KORVANE_FIRST_FRAME_EXIT is set, the program prints "first-frame" on
// its standard output once the watched window's content has been painted on
// screen, and quits.
//
// Any widget of the window counts, not only the window itself: a top-level
// window whose child covers it (korvane's view) gets no paint event of its
// own. A paint while the window is hidden does not count either: korvane
// draws its first frame into an image before it shows the window.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace korvane::host {

class StartupProbe : public QObject {
 public:
  static void installIfRequested(QWidget* window) {
    if (qEnvironmentVariableIsEmpty("KORVANE_FIRST_FRAME_EXIT") || window == nullptr) return;
    qApp->installEventFilter(new StartupProbe(window));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_done && event->type() == QEvent::Paint && paintsOnScreen(watched)) {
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
  explicit StartupProbe(QWidget* window) : QObject(window), m_window(window) {}

  bool paintsOnScreen(QObject* watched) const {
    if (m_window == nullptr || !watched->isWidgetType()) return false;
    const auto* widget = static_cast<QWidget*>(watched);
    return widget->window() == m_window && m_window->isVisible();
  }

  QPointer<QWidget> m_window;
  bool m_done = false;
};

}  // namespace korvane::host
