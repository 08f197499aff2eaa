/*
 * Keeps the hover state for subclasses to draw and makes Enter press the button, passing other
 * keys to QAbstractButton.
 */
#include "core/widgets/nav_button.h"

#include <QKeyEvent>

namespace korvane {

NavButton::NavButton(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent) {
  setAccessibleName(accessibleName);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void NavButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QAbstractButton::enterEvent(event);
}

void NavButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void NavButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Returning here keeps the base class from handling the same key again.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace korvane
