/*
 * Takes the widget out of its parent's layout while that parent is still known, then schedules
 * deletion; null is ignored.
 */
#include "core/widgets/discard_widget.h"

#include <QLayout>
#include <QWidget>

namespace korvane {

void discardWidget(QWidget* widget) {
  if (widget == nullptr) return;
  widget->hide();
  if (auto* parent = widget->parentWidget(); parent && parent->layout()) parent->layout()->removeWidget(widget);
  widget->setParent(nullptr);
  widget->deleteLater();
}

}  // namespace korvane
