#include "core/widgets/wrap_row.h"

#include <QResizeEvent>

#include "core/widgets/flow_layout.h"

namespace korvane {

WrapRow::WrapRow(int hSpacing, int vSpacing, QWidget* parent) : QWidget(parent) {
  m_flow = new FlowLayout(this, hSpacing, vSpacing);
  m_flow->setLineAlignment(Qt::AlignVCenter);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int WrapRow::heightForWidth(int width) const { return m_flow->totalHeightForWidth(width); }

QSize WrapRow::sizeHint() const {
  const int natural = m_flow->totalSizeHint().width();
  // A row held at a fixed height gets no more than its hint, whatever its
  // height for its width: the hint must count the wrapped lines.
  m_hintedHeight = heightForWidth(testAttribute(Qt::WA_Resized) && width() > 0 ? width() : natural);
  return {natural, m_hintedHeight};
}

QSize WrapRow::minimumSizeHint() const { return {m_flow->totalMinimumSize().width(), 0}; }

void WrapRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new width may need more or fewer lines than the hint said.
  if (m_hintedHeight >= 0 && heightForWidth(width()) != m_hintedHeight) updateGeometry();
}

}  // namespace korvane
