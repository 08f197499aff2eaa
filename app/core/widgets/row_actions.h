#pragma once

// The edit and delete controls of a table row or card: two chips in a wide
// window, a three-dot menu in a narrow one. Both report the choice with
// actionChosen; neither asks for confirmation, the page does. Beside a wide
// table's rows the chips become two small icon buttons (setIconsOnly), so
// that the columns keep the width.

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

// One action of a row as an icon only (a pencil, a bin), its name in the
// tooltip and the accessible name; the hover and the keyboard focus show a
// rounded wash behind it, red for the delete.
class RowActionIconButton : public TableButton {
  Q_OBJECT

 public:
  static constexpr int kSide = 28;

  RowActionIconButton(const QString& label, const QString& glyph, bool danger, QWidget* parent = nullptr);

  bool isDanger() const { return m_danger; }
  QSize sizeHint() const override { return QSize(kSide, kSide); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString m_glyph;
  bool m_danger;
};

class RowActions : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIconGap = 4;

  explicit RowActions(RowActionSet actions, QWidget* parent = nullptr);

  RowActionSet actions() const { return m_actions; }
  bool isWide() const;
  // Icon buttons in place of the wide chips (the narrow menu stays).
  void setIconsOnly(bool iconsOnly);
  bool iconsOnly() const { return m_iconsOnly; }

 signals:
  void actionChosen(korvane::RowAction action);

 private:
  void rebuild();

  RowActionSet m_actions;
  BreakpointWatcher* m_breakpoint;
  QHBoxLayout* m_layout;
  QWidget* m_content = nullptr;
  bool m_iconsOnly = false;
};

}  // namespace korvane
