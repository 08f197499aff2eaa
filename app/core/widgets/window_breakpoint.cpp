/*
 * Decides whether a widget's window counts as wide and reports when that changes. The watcher
 * filters the events of the widget, to notice a new parent, and of its top-level window, to notice
 * resizing and showing.
 */
#include "core/widgets/window_breakpoint.h"

#include <QEvent>
#include <QWidget>

#include "core/theme/app_theme.h"

namespace korvane {

bool isWideWindow(const QWidget* widget) {
  if (!widget) return true;
  const QWidget* window = widget->window();
  // A window neither shown nor given a size has only a default width, which says nothing yet, so
  // wide is assumed.
  if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized)) return true;
  return !isNarrowWidth(window->width());
}

BreakpointWatcher::BreakpointWatcher(QWidget* widget) : QObject(widget), m_widget(widget) {
  widget->installEventFilter(this);
  attach();
  m_wide = isWideWindow(widget);
}

void BreakpointWatcher::attach() {
  QWidget* window = m_widget->window();
  if (window == m_window) return;
  // The widget's own filter stays even when it was its own window, because ParentChange arrives
  // through it.
  if (m_window && m_window != m_widget) m_window->removeEventFilter(this);
  m_window = window;
  if (window != m_widget) window->installEventFilter(this);
}

void BreakpointWatcher::recheck() {
  const bool wide = isWideWindow(m_widget);
  if (wide == m_wide) return;
  m_wide = wide;
  emit wideChanged(wide);
}

bool BreakpointWatcher::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
      if (watched == m_widget) {
        // A new parent can mean another window, so the filter moves before the width is checked.
        attach();
        recheck();
      }
      break;
    case QEvent::Resize:
    case QEvent::Show:
      if (watched == m_window) recheck();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace korvane
