#include "core/widgets/elided_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"

namespace korvane {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_colour(AppColors::color(AppColors::ink)) {
  setFont(appFont(14));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Painted, not a QLabel: a screen reader learns the whole text (also when
  // it is cut on screen) from the accessible name.
  setAccessibleName(text);
}

void ElidedLabel::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  setAccessibleName(text);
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

void ElidedLabel::adopt(const ElidedLabel& other) {
  setText(other.m_text);
  if (font() != other.font()) setTextFont(other.font());
  if (m_colour != other.m_colour) setColour(other.m_colour);
  if (m_alignment != other.m_alignment) setAlignment(other.m_alignment);
  if (sizePolicy() != other.sizePolicy()) setSizePolicy(other.sizePolicy());
  if (toolTip() != other.toolTip()) setToolTip(other.toolTip());
}

bool ElidedLabel::isPlain(const QWidget* widget) {
  return widget && widget->metaObject() == &ElidedLabel::staticMetaObject && widget->objectName().isEmpty() &&
         widget->children().isEmpty() && widget->toolTip().isEmpty() && widget->minimumSize() == QSize(0, 0) &&
         widget->maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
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
  const QString shown = shownText();
  if (m_laidOut.text() != shown || m_laidOutFont != font() || m_laidOutDirection != layoutDirection()) {
    m_laidOut.setText(shown);
    m_laidOut.setTextFormat(Qt::PlainText);
    QTextOption option;
    option.setTextDirection(layoutDirection());
    // Placed by hand below; right to left, a plain left would put the line
    // at the far end of an unbounded width.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    m_laidOut.setTextOption(option);
    m_laidOut.prepare(QTransform(), font());
    m_laidOutFont = font();
    m_laidOutDirection = layoutDirection();
  }
  // Where drawText would put the line: aligned as asked, centred vertically.
  const QSizeF size = m_laidOut.size();
  const qreal w = size.width();
  qreal x = 0;
  if (h & Qt::AlignRight) {
    x = width() - w;
  } else if (h & Qt::AlignHCenter) {
    x = (width() - w) / 2;
  }
  const qreal y = (height() - size.height()) / 2;
  p.drawStaticText(QPointF(x, y), m_laidOut);
}

}  // namespace korvane
