#pragma once

// The edit and delete controls of a table row or card: two chips in a wide
// window, a three-dot menu in a narrow one. Neither asks for confirmation;
// the callers' delete callbacks do.

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace korvane {

class BreakpointWatcher;

// The choices of the row action menu.
enum class RowAction { edit, remove };

// The menu of a row's actions, opened from an overflow icon. Choosing an
// entry first closes the menu, then runs its callback; dismissing it runs
// nothing.
class RowActionsMenu : public QWidget {
  Q_OBJECT

 public:
  RowActionsMenu(std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent = nullptr);

  // Opens the menu over the icon.
  void open();
  // The open menu, if any.
  QFrame* popup() const { return m_popup; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> m_onEdit;
  std::function<void()> m_onDelete;
  QPointer<QFrame> m_popup;
};

class RowActions : public QWidget {
  Q_OBJECT

 public:
  RowActions(std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent = nullptr);

  bool isWide() const;

 private:
  void rebuild();

  std::function<void()> m_onEdit;
  std::function<void()> m_onDelete;
  BreakpointWatcher* m_breakpoint;
  QHBoxLayout* m_layout;
  QWidget* m_content = nullptr;
};

}  // namespace korvane
