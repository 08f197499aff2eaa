/*
 * Turns two sources, the watched window's events and QGuiApplication's state, into one lifecycle
 * state and reports it. Both paths end in evaluate(), which looks at the window afresh and
 * combines it with the last stored application state. watch() itself reports nothing: the first
 * report comes with the next event or state change.
 */
#include "composition/app_lifecycle_reporter.h"

#include <QEvent>
#include <QGuiApplication>

namespace korvane {

AppLifecycleReporter::AppLifecycleReporter(AppLifecycle& lifecycle, QObject* parent)
    : QObject(parent), m_lifecycle(lifecycle), m_applicationState(QGuiApplication::applicationState()) {
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AppLifecycleReporter::setApplicationState);
}

void AppLifecycleReporter::watch(QWidget* window) {
  if (window == m_window) return;
  if (m_window) m_window->removeEventFilter(this);
  m_window = window;
  if (m_window) m_window->installEventFilter(this);
}

void AppLifecycleReporter::setApplicationState(Qt::ApplicationState state) {
  m_applicationState = state;
  evaluate();
}

AppLifecycleState AppLifecycleReporter::stateOf(const QWidget* window, Qt::ApplicationState applicationState) {
  // A null or minimised window counts as hidden even while the application is active, so the
  // window is tested first.
  if (window == nullptr || !window->isVisible() || window->isMinimized()) return AppLifecycleState::hidden;
  if (applicationState == Qt::ApplicationHidden || applicationState == Qt::ApplicationSuspended) {
    return AppLifecycleState::hidden;
  }
  return applicationState == Qt::ApplicationActive ? AppLifecycleState::resumed : AppLifecycleState::inactive;
}

bool AppLifecycleReporter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_window) {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::WindowStateChange:
      case QEvent::WindowActivate:
        evaluate();
        break;
      default:
        break;
    }
  }
  // The event goes on to the base class, whose false lets the window handle it as usual.
  return QObject::eventFilter(watched, event);
}

void AppLifecycleReporter::evaluate() {
  if (!m_window) return;
  m_lifecycle.report(stateOf(m_window, m_applicationState));
}

}  // namespace korvane
