#pragma once

// The one breakpoint of the interface, measured on the window (not on the
// widget): 820 logical pixels or more is wide.

#include <QObject>
#include <QPointer>

class QWidget;

namespace korvane {

// True when the widget's window is 820 px or wider, or when the window has
// no width yet (a window never sized or shown counts as wide).
bool isWideWindow(const QWidget* widget);

// Watches the window of a widget (following re-parenting) and reports when
// it crosses the breakpoint.
class BreakpointWatcher : public QObject {
  Q_OBJECT

 public:
  explicit BreakpointWatcher(QWidget* widget);

  bool isWide() const { return m_wide; }

 signals:
  void wideChanged(bool wide);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach();
  void recheck();

  QWidget* m_widget;
  QPointer<QWidget> m_window;
  bool m_wide = true;
};

}  // namespace korvane
