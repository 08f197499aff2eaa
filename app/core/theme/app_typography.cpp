/*
 * Turns design sizes and weights into QFont objects and assembles the named text styles from them.
 * appFont() and iconFont() both leave the size to setFontPixelSize(), which chooses between Qt's
 * whole-pixel and point sizes. Fractional sizes depend on the primary screen's DPI at the time of
 * the call, so they are to be made once the QGuiApplication exists.
 */
#include "core/theme/app_typography.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

#include "core/theme/app_colors.h"

namespace korvane {

namespace {

// With no default case, a compiler that checks switches can warn when a weight is added.
QFont::Weight qtWeight(AppFontWeight weight) {
  switch (weight) {
    case AppFontWeight::semibold:
      return QFont::Medium;
    case AppFontWeight::bold:
      return QFont::Bold;
    case AppFontWeight::regular:
      break;
  }
  return QFont::Normal;
}

AppTextStyle style(qreal px, AppFontWeight weight, QRgb colour, qreal lineHeight = 1.0) {
  return AppTextStyle{appFont(px, weight), AppColors::color(colour), lineHeight};
}

}  // namespace

void setFontPixelSize(QFont& font, qreal pixelSize) {
  if (qFuzzyCompare(pixelSize, std::round(pixelSize))) {
    font.setPixelSize(qRound(pixelSize));
    return;
  }
  // QFont takes whole pixels only; a point size converted with the logical
  // DPI that Qt itself uses gives the fractional pixel size.
  qreal dpi = 96.0;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInchY();
  font.setPointSizeF(pixelSize * 72.0 / dpi);
}

QFont appFont(qreal pixelSize, AppFontWeight weight) {
  QFont font(QString::fromLatin1(kAppFontFamily));
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setWeight(qtWeight(weight));
  setFontPixelSize(font, pixelSize);
  return font;
}

QFont iconFont(qreal pixelSize) {
  QFont font(QStringLiteral("Material Icons"));
  // Without merging, a glyph that the icon font lacks is not drawn from another font.
  font.setStyleStrategy(QFont::NoFontMerging);
  setFontPixelSize(font, pixelSize);
  return font;
}

namespace AppTextStyles {
AppTextStyle bodyMedium() { return style(15, AppFontWeight::regular, AppColors::ink, 1.55); }
AppTextStyle bodySmall() { return style(13.5, AppFontWeight::regular, AppColors::muted); }
AppTextStyle labelLarge() { return style(14, AppFontWeight::semibold, AppColors::ink); }
AppTextStyle titleLarge() { return style(23, AppFontWeight::bold, AppColors::ink); }
AppTextStyle titleMedium() { return style(16, AppFontWeight::bold, AppColors::ink); }
}  // namespace AppTextStyles

}  // namespace korvane
