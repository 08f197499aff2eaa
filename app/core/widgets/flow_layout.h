#pragma once

// A wrapping row: items are placed at their size hints from the start edge
// (the right, right to left), a new line begins when the next item does not
// fit. Item widths can be fixed by a rule (the narrow top bar's actions).

#include <QLayout>
#include <QList>

#include <functional>

namespace korvane {

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr, int hSpacing = 0, int vSpacing = 0);
  ~FlowLayout() override;

  void setSpacings(int hSpacing, int vSpacing) {
    m_hSpace = hSpacing;
    m_vSpace = vSpacing;
    invalidate();
  }
  // Vertical alignment of the items of one line (default: top).
  void setLineAlignment(Qt::Alignment alignment) { m_lineAlign = alignment; }
  // Gives each item a width from (available width, item count); a rule
  // that returns 0 keeps the item's natural width.
  void setItemWidthRule(std::function<int(int available, int count)> rule) { m_widthRule = std::move(rule); }

  void addItem(QLayoutItem* item) override;
  void insertWidgetAt(int index, QWidget* widget);
  int count() const override { return static_cast<int>(m_items.size()); }
  QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> m_items;
  int m_hSpace;
  int m_vSpace;
  Qt::Alignment m_lineAlign = Qt::AlignTop;
  std::function<int(int, int)> m_widthRule;
};

}  // namespace korvane
