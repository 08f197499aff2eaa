/*
 * Makes Enter and Return click the button and tells subclasses when to paint the focus.
 */
#include "core/widgets/table_button.h"

#include <QKeyEvent>

namespace korvane {

void TableButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Holding the key clicks once, as repeats are skipped. The keypad's Enter carries
  // KeypadModifier, so that modifier is masked out.
  if (enter && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

bool TableButton::showsFocus() const { return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange); }

}  // namespace korvane
