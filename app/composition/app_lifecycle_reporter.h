#pragma once

// Tells AppLifecycle what the application's window is doing: minimised or
// hidden (hidden), shown while the application is active (resumed), shown
// without focus (inactive). The root component watches its window with it.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "core/utils/app_lifecycle.h"

namespace korvane {

class AppLifecycleReporter : public QObject {
  Q_OBJECT

 public:
  AppLifecycleReporter(AppLifecycle& lifecycle, QObject* parent = nullptr);

  // The top-level window to watch (replaces the previous one).
  void watch(QWidget* window);
  // The application's state as QGuiApplication reports it.
  void setApplicationState(Qt::ApplicationState state);

  // The lifecycle state of a window and the application's state.
  static AppLifecycleState stateOf(const QWidget* window, Qt::ApplicationState applicationState);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void evaluate();

  AppLifecycle& m_lifecycle;
  QPointer<QWidget> m_window;
  Qt::ApplicationState m_applicationState;
};

}  // namespace korvane
