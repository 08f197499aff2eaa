#pragma once

// What a person can see of a wide AppTable: whether a cell shows whole in
// the body, and whether scrolling sideways can bring it whole into view.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

#include "core/widgets/app_table.h"

namespace korvane::test {

// The rectangle of `widget` in the coordinates of its ancestor `table`.
inline QRect rectIn(const QWidget* widget, const QWidget* table) {
  return {widget->mapTo(table, QPoint(0, 0)), widget->size()};
}

// The part of the cell (row, column) that shows, in the table's
// coordinates: the cell clipped by the pane that holds it (the pinned one or
// the scrolling one, each as high as the body's viewport); empty when the
// cell is not built.
inline QRect shownPartOf(const AppTable& table, int row, int column) {
  QWidget* cell = table.cellWidget(row, column);
  if (!cell || !cell->isVisible()) return {};
  const QWidget* pane = column == 0 ? cell->parentWidget()->parentWidget()
                                    : table.findChild<QWidget*>(QStringLiteral("tableScrollingPane"));
  if (!pane) return {};
  return rectIn(cell, &table) & rectIn(pane, &table);
}

// The cell (row, column) shows whole.
inline bool cellWholeInView(const AppTable& table, int row, int column) {
  QWidget* cell = table.cellWidget(row, column);
  return cell && shownPartOf(table, row, column) == rectIn(cell, &table);
}

// Tries the positions of the body's horizontal bar that put either edge of
// the cell on the matching edge of its pane, then its whole range in small
// steps, and tells whether the cell showed whole at one of them; the bar
// stays there (or at its end).
inline bool canScrollWholeIntoView(const AppTable& table, int row, int column) {
  QScrollBar* bar = table.bodyHorizontalScrollBar();
  QWidget* cell = table.cellWidget(row, column);
  if (!bar || !cell) return false;
  bar->setValue(0);
  const QRect pane = rectIn(table.findChild<QWidget*>(QStringLiteral("tableScrollingPane")), &table);
  const QRect at0 = rectIn(cell, &table);
  QList<int> tries;
  for (const int d : {pane.left() - at0.left(), pane.right() - at0.right()}) tries << d << -d;
  for (int v = 0; v < bar->maximum(); v += 4) tries << v;
  tries << bar->maximum();
  for (const int v : tries) {
    if (v < 0 || v > bar->maximum()) continue;
    bar->setValue(v);
    if (cellWholeInView(table, row, column)) return true;
  }
  return false;
}

}  // namespace korvane::test
