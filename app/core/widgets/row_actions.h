#pragma once

// The edit and delete controls of a table row or card: two chips in a wide
// window, a three-dot menu in a narrow one. Both report the choice with
// actionChosen; neither asks for confirmation, the page does.

#include <QFlags>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include "core/widgets/table_button.h"

class QHBoxLayout;

namespace korvane {

class BreakpointWatcher;

// The choices of a row.
enum class RowAction { edit = 0x1, remove = 0x2 };
Q_DECLARE_FLAGS(RowActionSet, RowAction)
Q_DECLARE_OPERATORS_FOR_FLAGS(RowActionSet)

// The menu of a row's actions, opened from an overflow icon (a button).
// Choosing an entry first closes the menu, then reports the choice;
// dismissing it reports nothing. Offering nothing, it takes no room.
class RowActionsMenu : public TableButton {
  Q_OBJECT

 public:
  explicit RowActionsMenu(RowActionSet actions, QWidget* parent = nullptr);

  RowActionSet actions() const { return m_actions; }
  // Opens the menu over the icon.
  void open();
  // The open menu, if any.
  QFrame* popup() const { return m_popup; }

  QSize sizeHint() const override;

 signals:
  void actionChosen(korvane::RowAction action);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RowActionSet m_actions;
  QPointer<QFrame> m_popup;
};

class RowActions : public QWidget {
  Q_OBJECT

 public:
  explicit RowActions(RowActionSet actions, QWidget* parent = nullptr);

  RowActionSet actions() const { return m_actions; }
  bool isWide() const;

 signals:
  void actionChosen(korvane::RowAction action);

 private:
  void rebuild();

  RowActionSet m_actions;
  BreakpointWatcher* m_breakpoint;
  QHBoxLayout* m_layout;
  QWidget* m_content = nullptr;
};

}  // namespace korvane
