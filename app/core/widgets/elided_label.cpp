#include "core/widgets/elided_label.h"

#include <QEvent>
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
  forgetMeasures();
  updateGeometry();
  update();
}

void ElidedLabel::setColour(const QColor& colour) {
  m_colour = colour;
  update();
}

void ElidedLabel::setTextFont(const QFont& font) {
  setFont(font);
  forgetMeasures();
  updateGeometry();
  update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
  m_alignment = alignment;
  update();
}

// Measuring shapes the text, which is what a table of these spends its time
// on while it scrolls: both measures are kept until the text, font or width
// changes.
void ElidedLabel::forgetMeasures() {
  m_hint.reset();
  m_shown.reset();
}

QString ElidedLabel::shownText() const {
  if (!m_shown || m_shown->first != width()) {
    m_shown.emplace(width(), QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width()));
  }
  return m_shown->second;
}

QSize ElidedLabel::sizeHint() const {
  if (!m_hint) {
    const QFontMetricsF fm(font());
    m_hint = QSize(qCeil(fm.horizontalAdvance(m_text)) + 1, qCeil(fm.height()));
  }
  return *m_hint;
}

void ElidedLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) forgetMeasures();
  QWidget::changeEvent(event);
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
