/*
 * Places items in wrapping lines. arrange() does the work for both measuring and placing:
 * heightForWidth() runs it without applying, setGeometry() runs it with the real rectangle, so the
 * two agree on line breaks. The layout owns its items until takeAt() hands one out.
 */
#include "core/widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace korvane {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing) {
  // arrange() uses the whole rectangle and takes no margins off, so the style's default margins
  // must not apply.
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

// The index is clamped: with three items, 10 appends and -1 inserts at the front.
void FlowLayout::insertWidgetAt(int index, QWidget* widget) {
  addChildWidget(widget);
  m_items.insert(std::clamp(index, 0, static_cast<int>(m_items.size())), new QWidgetItem(widget));
  invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index) {
  // Returning null past the end is what ends the destructor's loop.
  if (index < 0 || index >= m_items.size()) return nullptr;
  return m_items.takeAt(index);
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : m_items) {
    // Lines can wrap down to one item each, so the largest single item decides: 40x20 and 60x10
    // give 60x20.
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  }
  return size;
}

QSize FlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  int visible = 0;
  for (const QLayoutItem* item : m_items) {
    if (item->isEmpty()) continue;
    // The hint is one unwrapped line with gaps only between visible items: widths 50 and 70 with
    // spacing 10 give 130.
    width += item->sizeHint().width() + (visible++ > 0 ? m_hSpace : 0);
    height = std::max(height, item->sizeHint().height());
  }
  return {width, height};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  QList<QLayoutItem*> items;
  for (QLayoutItem* item : m_items) {
    if (!item->isEmpty()) items.append(item);
  }
  const int available = rect.width();
  // Hidden items are already left out of the count the rule receives. A width from the rule is not
  // capped at the available width, a natural one is.
  const int fixedWidth = m_widthRule ? m_widthRule(available, static_cast<int>(items.size())) : 0;
  auto widthOf = [&](QLayoutItem* item) {
    return fixedWidth > 0 ? fixedWidth : std::min(item->sizeHint().width(), available);
  };
  auto heightOf = [&](QLayoutItem* item) {
    const int w = widthOf(item);
    return item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
  };

  // Break into lines first, so that a line's items can share its height.
  QList<QList<QLayoutItem*>> lines;
  int x = 0;
  for (QLayoutItem* item : items) {
    const int w = widthOf(item);
    // With 100 available, spacing 10 and widths 40, 40, 30, the second item ends at 90; the third
    // would end at 130 and starts a new line.
    if (lines.isEmpty() || (x > 0 && x + m_hSpace + w > available)) {
      lines.append(QList<QLayoutItem*>());
      x = 0;
    } else if (x > 0) {
      x += m_hSpace;
    }
    lines.last().append(item);
    x += w;
  }

  const bool rtl = parentWidget() ? parentWidget()->layoutDirection() == Qt::RightToLeft : false;
  int y = rect.y();
  for (qsizetype l = 0; l < lines.size(); ++l) {
    int lineHeight = 0;
    for (QLayoutItem* item : lines[l]) lineHeight = std::max(lineHeight, heightOf(item));
    if (apply) {
      int lx = 0;
      for (QLayoutItem* item : lines[l]) {
        const int w = widthOf(item);
        const int h = heightOf(item);
        int top = y;
        if (m_lineAlign & Qt::AlignVCenter)
          top = y + (lineHeight - h) / 2;
        else if (m_lineAlign & Qt::AlignBottom)
          top = y + lineHeight - h;
        // Right to left mirrors the offset: in a rectangle at 0 and 100 wide, a first item of 30
        // lands at 70.
        const int left = rtl ? rect.x() + rect.width() - lx - w : rect.x() + lx;
        item->setGeometry(QRect(left, top, w, h));
        lx += w + m_hSpace;
      }
    }
    y += lineHeight;
    if (l + 1 < lines.size()) y += m_vSpace;
  }
  return y - rect.y();
}

}  // namespace korvane
