#include "core/widgets/elided_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"

namespace korvane {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_colour(AppColors::color(AppColors::ink)) {
  setFont(appFont(14));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  updateGeometry();
  update();
}

void ElidedLabel::setColour(const QColor& colour) {
  m_colour = colour;
  update();
}

void ElidedLabel::setTextFont(const QFont& font) {
  setFont(font);
  updateGeometry();
  update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
  m_alignment = alignment;
  update();
}

QString ElidedLabel::shownText() const { return QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width()); }

QSize ElidedLabel::sizeHint() const {
  const QFontMetricsF fm(font());
  return QSize(qCeil(fm.horizontalAdvance(m_text)) + 1, qCeil(fm.height()));
}

QSize ElidedLabel::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(m_colour);
  p.setFont(font());
  const Qt::Alignment h = QStyle::visualAlignment(layoutDirection(), m_alignment & Qt::AlignHorizontal_Mask);
  p.drawText(rect(), int(h | Qt::AlignVCenter) | Qt::TextSingleLine, shownText());
}

}  // namespace korvane
