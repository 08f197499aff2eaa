#include "core/widgets/doughnut_geometry.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace korvane {

namespace {

constexpr std::array<QRgb, 10> kPalette = {0xFF556B2F, 0xFF2C3E2D, 0xFFBCA371, 0xFF4C7A4F, 0xFFA6432F,
                                           0xFF8B968C, 0xFFE8E4D9, 0xFF9DBE9C, 0xFFC9B9A0, 0xFFF0ECE1};

double drawnValue(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

}  // namespace

QColor doughnutColour(int index) {
  const int n = static_cast<int>(kPalette.size());
  return QColor::fromRgba(kPalette[((index % n) + n) % n]);
}

std::vector<DoughnutArc> doughnutArcs(const QList<DoughnutSlice>& slices, double progress) {
  std::vector<DoughnutArc> arcs;
  if (slices.isEmpty() || !(progress > 0)) return arcs;
  double total = 0;
  for (const DoughnutSlice& s : slices) total += drawnValue(s.value);
  if (!(total > 0) || !std::isfinite(total)) return arcs;

  double start = -std::numbers::pi / 2;
  for (int i = 0; i < slices.size(); ++i) {
    const double sweep = drawnValue(slices[i].value) / total * 2 * std::numbers::pi * progress;
    arcs.push_back({start, sweep, doughnutColour(i)});
    start += sweep;
  }
  return arcs;
}

QString doughnutLegendValue(double value) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  std::array<char, 64> buffer{};
  std::to_chars_result r;
  if (value == std::trunc(value) && std::fabs(value) < 1e21) {
    if (value == 0) return QStringLiteral("0");  // also for -0
    r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  } else {
    r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  }
  return QString::fromLatin1(buffer.data(), r.ptr - buffer.data());
}

}  // namespace korvane
