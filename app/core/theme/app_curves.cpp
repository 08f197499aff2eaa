/*
 * Evaluates a cubic Bézier timing curve by solving x(s) = t for the curve parameter s and
 * returning y(s). Newton steps run first, and bisection takes over when they do not settle. A
 * second path hands the same control points to Qt, whose own easing code then does the evaluation.
 */
#include "core/theme/app_curves.h"

#include <QPointF>

#include <cmath>

namespace korvane {

namespace {
constexpr double kEpsilon = 0.000001;
}

double CssCubicBezier::x(double s) const {
  const double r = 1.0 - s;
  return 3 * r * r * s * m_x1 + 3 * r * s * s * m_x2 + s * s * s;
}

double CssCubicBezier::y(double s) const {
  const double r = 1.0 - s;
  return 3 * r * r * s * m_y1 + 3 * r * s * s * m_y2 + s * s * s;
}

double CssCubicBezier::dx(double s) const {
  const double r = 1.0 - s;
  return 3 * r * r * m_x1 + 6 * r * s * (m_x2 - m_x1) + 3 * s * s * (1.0 - m_x2);
}

double CssCubicBezier::transformInternal(double t) const {
  if (t <= 0) return 0;
  if (t >= 1) return 1;

  double s = t;
  for (int i = 0; i < 8; ++i) {
    const double slope = dx(s);
    // Dividing by a zero slope would give no usable step, so bisection takes over from here.
    if (slope == 0) break;
    const double error = x(s) - t;
    if (std::abs(error) < kEpsilon) return y(s);
    s -= error / slope;
  }

  double lo = 0;
  double hi = 1;
  s = t;
  // Halving picks the right side only if x rises with s, which holds while x1 and x2 lie in 0..1.
  while (hi - lo > kEpsilon) {
    const double xs = x(s);
    if (std::abs(xs - t) < kEpsilon) break;
    if (t < xs) {
      hi = s;
    } else {
      lo = s;
    }
    s = (lo + hi) / 2;
  }
  return y(s);
}

QEasingCurve CssCubicBezier::toEasingCurve() const {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // Qt needs the last segment of a spline to end at (1, 1).
  curve.addCubicBezierSegment(QPointF(m_x1, m_y1), QPointF(m_x2, m_y2), QPointF(1, 1));
  return curve;
}

namespace AppCurves {
QEasingCurve easeCurve() { return ease.toEasingCurve(); }
QEasingCurve easeOutCurve() { return easeOut.toEasingCurve(); }
QEasingCurve easeOutExpoCurve() { return easeOutExpo.toEasingCurve(); }
QEasingCurve easeOutQuartCurve() { return easeOutQuart.toEasingCurve(); }
QEasingCurve splashOvershootCurve() { return splashOvershoot.toEasingCurve(); }
}  // namespace AppCurves

}  // namespace korvane
