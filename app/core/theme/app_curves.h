#pragma once

// The animation curves: cubic Bézier timing curves as style sheets define
// them, with the start point (0, 0) and the end point (1, 1).

#include <QEasingCurve>

namespace korvane {

// A CSS cubic-bezier(x1, y1, x2, y2) timing function evaluated exactly:
// Newton's method on x(s) = t with a bisection fallback, then y(s). The
// default control points are the splash logo's overshooting curve.
class CssCubicBezier {
 public:
  constexpr CssCubicBezier(double x1 = 0.175, double y1 = 0.885, double x2 = 0.32, double y2 = 1.275)
      : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}

  // Progress t in 0..1 to the eased value; may leave 0..1 when y1 or y2 does.
  double transformInternal(double t) const;
  double transform(double t) const { return transformInternal(t); }

  // The same curve as a QEasingCurve, for QVariantAnimation and friends.
  QEasingCurve toEasingCurve() const;

 private:
  double x(double s) const;
  double y(double s) const;
  double dx(double s) const;

  double m_x1, m_y1, m_x2, m_y2;
};

namespace AppCurves {
inline constexpr CssCubicBezier ease{0.25, 0.1, 0.25, 1.0};
inline constexpr CssCubicBezier easeOut{0.0, 0.0, 0.58, 1.0};
inline constexpr CssCubicBezier easeOutExpo{0.19, 1.0, 0.22, 1.0};
inline constexpr CssCubicBezier easeOutQuart{0.25, 1.0, 0.5, 1.0};
inline constexpr CssCubicBezier splashOvershoot{0.175, 0.885, 0.32, 1.275};

// The curves above as QEasingCurve (a single cubic Bézier segment each).
QEasingCurve easeCurve();
QEasingCurve easeOutCurve();
QEasingCurve easeOutExpoCurve();
QEasingCurve easeOutQuartCurve();
QEasingCurve splashOvershootCurve();
}  // namespace AppCurves

}  // namespace korvane
