/*
 * Renders an icon font glyph into a QIcon with one pixmap for normal and one for double-density
 * screens.
 */
#include "core/widgets/kit_icons.h"

#include <QPainter>
#include <QPixmap>

#include "core/theme/app_typography.h"

namespace korvane::KitIcons {

QIcon glyphIcon(const QString& glyph, qreal pixelSize, const QColor& colour) {
  const int side = qCeil(pixelSize);
  QIcon icon;
  // Drawing uses logical units at both ratios: a size of 17.5 gives side 18 and pixmaps of 18 and
  // 36 pixels.
  for (qreal ratio : {1.0, 2.0}) {
    QPixmap pixmap(qCeil(side * ratio), qCeil(side * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(iconFont(pixelSize));
    p.setPen(colour);
    p.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, glyph);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace korvane::KitIcons
