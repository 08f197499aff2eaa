#pragma once

// The palette of the application, by role. Every component of the kit uses
// these values directly (not through QPalette), so that a role means the same
// colour everywhere.

#include <QColor>
#include <QRgb>

namespace korvane::AppColors {

inline constexpr QRgb olive = 0xFF556B2F;  // primary: primary buttons, active tabs, focused borders
inline constexpr QRgb primary = olive;
inline constexpr QRgb ink = 0xFF2C3E2D;    // text, sidebar background, outlined buttons
inline constexpr QRgb muted = 0xFF8B968C;  // secondary text, labels, inactive items
inline constexpr QRgb line = 0xFFE8E4D9;   // borders, dividers, disabled button background
inline constexpr QRgb wash = 0xFFF2EFE6;   // light fills, sidebar text
inline constexpr QRgb page = 0xFFFDFBF7;   // page background
inline constexpr QRgb gold = 0xFFBCA371;   // secondary
inline constexpr QRgb secondary = gold;
inline constexpr QRgb success = 0xFF4C7A4F;
inline constexpr QRgb danger = 0xFFA6432F;
inline constexpr QRgb error = danger;
inline constexpr QRgb white = 0xFFFFFFFF;

// A palette value (or any ARGB) as a QColor, alpha kept.
inline QColor color(QRgb argb) { return QColor::fromRgba(argb); }

// The colour at the given opacity (0..1).
inline QColor withOpacity(QRgb argb, qreal opacity) {
  QColor c = QColor::fromRgba(argb);
  c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
  return c;
}

// `overlay` at `opacity` painted over the opaque `base`.
inline QColor blend(QRgb base, QRgb overlay, qreal opacity) {
  const QColor b = QColor::fromRgba(base);
  const QColor o = QColor::fromRgba(overlay);
  auto mix = [opacity](int from, int to) { return qRound(from + (to - from) * opacity); };
  return QColor(mix(b.red(), o.red()), mix(b.green(), o.green()), mix(b.blue(), o.blue()));
}

}  // namespace korvane::AppColors
