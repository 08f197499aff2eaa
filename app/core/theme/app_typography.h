#pragma once

// The font "Tajawal" by pixel size, and the text styles of the theme.

#include <QColor>
#include <QFont>
#include <QRgb>
#include <QString>

namespace korvane {

inline constexpr const char* kAppFontFamily = "Tajawal";

// Weights that the design uses. Tajawal ships Regular, Medium and Bold; the
// semibold of the design is drawn with the Medium face.
enum class AppFontWeight { regular, semibold, bold };

// "Tajawal" at a size in logical pixels; fractional sizes (13.5, 14.5) are
// kept exactly.
QFont appFont(qreal pixelSize, AppFontWeight weight = AppFontWeight::regular);

// Sets the font's size in logical pixels, fractional sizes included.
void setFontPixelSize(QFont& font, qreal pixelSize);

// The Material icon font at a size in logical pixels; glyphs in AppIcons.
QFont iconFont(qreal pixelSize);

struct AppTextStyle {
  QFont font;
  QColor color;
  qreal lineHeight = 1.0;  // multiple of the font size; 1 = the font's own
};

namespace AppTextStyles {
AppTextStyle bodyMedium();   // 15, regular, ink, line height 1.55 (default body text)
AppTextStyle bodySmall();    // 13.5, regular, muted
AppTextStyle labelLarge();   // 14, semibold; colour from the component (ink here)
AppTextStyle titleLarge();   // 23, bold, ink
AppTextStyle titleMedium();  // 16, bold, ink
}  // namespace AppTextStyles

// Glyphs of the Material icon font (draw them with iconFont()).
namespace AppIcons {
inline const QString house = QString(QChar(0xe88a));  // home
inline const QString keyboard = QString(QChar(0xe312));
inline const QString exit = QString(QChar(0xe9ba));         // logout
inline const QString worker = QString(QChar(0xea3d));       // engineering
inline const QString box = QString(QChar(0xe1a1));          // inventory_2
inline const QString banknotes = QString(QChar(0xef63));    // payments
inline const QString longReceipt = QString(QChar(0xef6e));  // receipt_long
inline const QString folder = QString(QChar(0xe2c7));
inline const QString globe = QString(QChar(0xe894));  // language
inline const QString lightBulb = QString(QChar(0xe0f0));
}  // namespace AppIcons

}  // namespace korvane
