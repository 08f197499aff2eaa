#include "core/widgets/doughnut_geometry.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "core/utils/number_format.h"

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
  if (!std::isfinite(value)) return notAFigureText();
  std::array<char, 64> buffer{};
  if (value == std::trunc(value) && std::fabs(value) < 1e21) {
    if (value == 0) return QStringLiteral("0");  // also for -0
    const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), r.ptr - buffer.data());
  }
  // The shortest digits that read back as the same double, written out in
  // positions (0.0002, 1500.25) unless the point lies far away (1e-7, 1e+21),
  // as the usual number-to-text rule of script languages does. The library's
  // own shortest form would write "2e-04".
  const auto r =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value), std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<size_t>(r.ptr - buffer.data()));
  const size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // value = 0.digits x 10^n
  // Built by appending only: g++ 12 reports a false -Wrestrict overlap for
  // `"literal" + std::string` (an insert at the front) in optimised builds.
  std::string out = value < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    out.append(digits).append(static_cast<size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, 0, static_cast<size_t>(n)).append(1, '.').append(digits, static_cast<size_t>(n));
  } else if (-6 < n && n <= 0) {
    out.append("0.").append(static_cast<size_t>(-n), '0').append(digits);
  } else {
    out.append(digits, 0, 1);
    if (k > 1) out.append(1, '.').append(digits, 1);
    out.append(n - 1 < 0 ? "e-" : "e+").append(std::to_string(std::abs(n - 1)));
  }
  return QString::fromStdString(out);
}

}  // namespace korvane
