#pragma once

// The base of the table kit's tappable areas (rows, header cells, cards,
// row-action chips and menu entries): a button that Space presses, as every
// QAbstractButton, and Enter and Return press too. Subclasses paint.
// Rebuilds that may run inside such a button's clicked() retire the old
// widgets with discardWidget.

#include <QAbstractButton>

class QKeyEvent;

namespace korvane {

class TableButton : public QAbstractButton {
  Q_OBJECT

 public:
  using QAbstractButton::QAbstractButton;

  // Has the focus and the window is being used with the keyboard: the
  // focus shows only then, as Qt's styles draw focus frames.
  bool showsFocus() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace korvane
