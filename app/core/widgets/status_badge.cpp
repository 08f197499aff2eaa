/*
 * Draws a short label in a rounded, bordered pill. The variant chooses the three colours, while
 * the font set in the constructor decides the size, so sizeHint() and paintEvent() must measure
 * and draw with the same font.
 */
#include "core/widgets/status_badge.h"

#include <QFontMetricsF>
#include <QPainter>

#include "core/theme/app_typography.h"

namespace korvane {

BadgeColours badgeColours(BadgeVariant variant) {
  switch (variant) {
    case BadgeVariant::active:
      return {0xFFE7EFE5, 0xFF9DBE9C, 0xFF4C7A4F};
    case BadgeVariant::done:
      return {0xFFEDE6D6, 0xFFC9B9A0, 0xFF8A6D3B};
    case BadgeVariant::paused:
      return {0xFFFEF3C7, 0xFFFCD34D, 0xFFB45309};
    case BadgeVariant::type:
      break;
  }
  return {0xFFF2EFE6, 0xFFE8E4D9, 0xFF2C3E2D};
}

StatusBadge::StatusBadge(const QString& label, BadgeVariant variant, QWidget* parent)
    : QWidget(parent), m_label(label), m_variant(variant) {
  setObjectName(QStringLiteral("statusBadge"));
  setFont(appFont(11.5, AppFontWeight::semibold));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Any status other than paused or finished gets the active colours. The badge is created with new
// and belongs to the parent; without one, the caller has to take care of it.
StatusBadge* StatusBadge::fromProjectStatus(ProjectStatus status, QWidget* parent) {
  BadgeVariant variant = BadgeVariant::active;
  if (status == ProjectStatus::paused) variant = BadgeVariant::paused;
  if (status == ProjectStatus::finished) variant = BadgeVariant::done;
  return new StatusBadge(status.label(), variant, parent);
}

QSize StatusBadge::sizeHint() const {
  const QFontMetricsF fm(font());
  // 10 px of space on the left and right and 4 px above and below, plus 1 px of border on each
  // side. A text 60.2 px wide gives 61 + 20 + 2 = 83.
  return QSize(qCeil(fm.horizontalAdvance(m_label)) + 20 + 2, qCeil(fm.height()) + 8 + 2);
}

void StatusBadge::paintEvent(QPaintEvent*) {
  const BadgeColours c = badgeColours(m_variant);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Half a pixel inwards, so that the 1 px antialiased border covers whole pixels and is not cut
  // at the widget's edge.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = std::min<qreal>(20, box.height() / 2);
  p.setPen(QPen(QColor::fromRgba(c.border), 1));
  p.setBrush(QColor::fromRgba(c.background));
  p.drawRoundedRect(box, radius, radius);
  p.setPen(QColor::fromRgba(c.text));
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_label);
}

}  // namespace korvane
