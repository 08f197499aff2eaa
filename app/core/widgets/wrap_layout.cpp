/*
 * Places items in lines from the start edge and measures the height those lines need.
 * heightForWidth and setGeometry share arrange, which moves items only when asked to, so measured
 * and placed lines agree for the same width. The layout owns its items: takeAt hands one over to
 * its caller, and the destructor deletes the rest.
 */
#include "core/widgets/wrap_layout.h"

#include <QStyle>
#include <QWidget>

namespace korvane {

WrapLayout::WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), m_hSpacing(horizontalSpacing), m_vSpacing(verticalSpacing) {
  // arrange and the size hints count no margins, so they must stay zero.
  setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { m_items.append(item); }
int WrapLayout::count() const { return int(m_items.size()); }
QLayoutItem* WrapLayout::itemAt(int index) const { return index >= 0 && index < m_items.size() ? m_items[index] : nullptr; }
QLayoutItem* WrapLayout::takeAt(int index) {
  return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapLayout::sizeHint() const {
  // One line of everything.
  int w = 0;
  int h = 0;
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    if (w > 0) w += m_hSpacing;
    w += item->sizeHint().width();
    h = std::max(h, item->sizeHint().height());
  }
  return QSize(w, h);
}

QSize WrapLayout::minimumSize() const {
  QSize size;
  for (QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
  return size;
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
  const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  int x = 0;
  int y = rect.y();
  int lineHeight = 0;
  const int width = std::max(1, rect.width());
  for (QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    size.setWidth(std::min(size.width(), width));
    // x already includes the spacing after the previous item. With width 100, spacing 8 and items
    // of 40, the second ends at 48 + 40 = 88 and fits; the third would end at 136 and wraps. An
    // item at x = 0 never wraps, so no line stays empty.
    if (x > 0 && x + size.width() > width) {
      x = 0;
      y += lineHeight + m_vSpacing;
      lineHeight = 0;
    }
    if (apply) {
      // QRect::right() is one less than the true edge, hence the + 1.
      const int left = rtl ? rect.right() + 1 - x - size.width() : rect.x() + x;
      item->setGeometry(QRect(QPoint(left, y), size));
    }
    x += size.width() + m_hSpacing;
    lineHeight = std::max(lineHeight, size.height());
  }
  return y + lineHeight - rect.y();
}

}  // namespace korvane
