/*
 * Lays children side by side in slots of given widths and stretches them to one common height.
 * geometryFor() measures the children at their slot widths and hands the numbers to
 * equalHeightGeometry(). sizeHint(), heightForWidth() and place() go through it, so the size
 * reported to a parent layout and the real placement rest on the same calculation.
 */
#include "core/widgets/equal_height_row.h"

#include <QEvent>

namespace korvane {

namespace {

// The height a child needs when given `width`.
double neededHeight(const QWidget* child, int width) {
  if (child->hasHeightForWidth()) return child->heightForWidth(width);
  return child->sizeHint().height();
}

}  // namespace

EqualHeightRow::EqualHeightRow(const QList<EqualHeightSlot>& items, qreal spacing, QWidget* parent)
    : QWidget(parent), m_spacing(spacing) {
  // m_widths and m_children run in parallel by index. Children must not be null; setParent() makes
  // the row their owner and hides them, hence the show().
  for (const EqualHeightSlot& slot : items) {
    m_widths.push_back(slot.width);
    m_children.append(slot.child);
    slot.child->setParent(this);
    slot.child->show();
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void EqualHeightRow::setWidths(std::vector<double> widths) {
  // A new list always lays out again, even with the same contents.
  m_widths = std::move(widths);
  updateGeometry();
  place();
}

EqualHeightGeometry EqualHeightRow::geometryFor(double maxWidth) const {
  std::vector<double> heights;
  heights.reserve(m_children.size());
  for (int i = 0; i < m_children.size(); ++i) {
    // setWidths() may pass fewer widths than there are children; a missing or negative width is
    // measured as 0.
    const double w = i < int(m_widths.size()) ? std::max(0.0, m_widths[i]) : 0.0;
    heights.push_back(neededHeight(m_children[i], qRound(w)));
  }
  std::vector<double> widths = m_widths;
  widths.resize(m_children.size(), 0.0);
  return equalHeightGeometry(widths, m_spacing, heights, maxWidth, layoutDirection() == Qt::RightToLeft,
                             minimumHeight(), maximumHeight());
}

QSize EqualHeightRow::sizeHint() const {
  const EqualHeightGeometry g = geometryFor(kUnbounded);
  return QSize(qCeil(g.width), qCeil(g.height));
}

QSize EqualHeightRow::minimumSizeHint() const { return QSize(0, 0); }

int EqualHeightRow::heightForWidth(int width) const { return qCeil(geometryFor(width).height); }

void EqualHeightRow::resizeEvent(QResizeEvent*) { place(); }

bool EqualHeightRow::event(QEvent* event) {
  // A child asking for another size changes the row's height.
  if (event->type() == QEvent::LayoutRequest) {
    // The parent may answer updateGeometry() without resizing the row, so the children are also
    // placed directly.
    updateGeometry();
    place();
  }
  if (event->type() == QEvent::LayoutDirectionChange) place();
  return QWidget::event(event);
}

void EqualHeightRow::place() {
  const EqualHeightGeometry g = geometryFor(width());
  // Spare height goes to the children: with height() 80 and a needed height of 60.2, they become
  // max(80, 61) = 80 tall.
  const int rowHeight = std::max(height(), qCeil(g.height));
  for (int i = 0; i < m_children.size(); ++i) {
    if (g.width <= 0) {
      m_children[i]->setGeometry(0, 0, 0, 0);
      continue;
    }
    m_children[i]->setGeometry(qRound(g.xs[i]), 0, qRound(g.widths[i]), rowHeight);
  }
}

}  // namespace korvane
