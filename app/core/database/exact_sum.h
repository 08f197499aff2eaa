#pragma once

// A sum of doubles that does not depend on the order of its terms: the
// exact sum, rounded once (Shewchuk's partials, as Python's math.fsum). Two
// reads that meet the same rows in different orders (one project's payments
// by its index, every project's in one grouped scan) give the same figure to
// the last bit. The SQL aggregate korvane_total(x) sums this way.

#include <cmath>
#include <vector>

namespace korvane {

class ExactSum {
 public:
  void add(double x) {
    if (!std::isfinite(x)) {
      m_special += x;
      m_hasSpecial = true;
      return;
    }
    std::size_t i = 0;
    for (double y : m_partials) {
      if (std::fabs(x) < std::fabs(y)) std::swap(x, y);
      const double hi = x + y;
      const double lo = y - (hi - x);
      if (lo != 0.0) m_partials[i++] = lo;
      x = hi;
    }
    m_partials.resize(i);
    m_partials.push_back(x);
  }

  double value() const {
    if (m_hasSpecial) return m_special;
    std::size_t n = m_partials.size();
    if (n == 0) return 0.0;
    double hi = m_partials[--n];
    double lo = 0.0;
    while (n > 0) {
      const double x = hi;
      const double y = m_partials[--n];
      hi = x + y;
      lo = y - (hi - x);
      if (lo != 0.0) break;
    }
    // Round half to even across the rest of the partials.
    if (n > 0 && ((lo < 0 && m_partials[n - 1] < 0) || (lo > 0 && m_partials[n - 1] > 0))) {
      const double y = lo * 2;
      const double x = hi + y;
      if (y == x - hi) hi = x;
    }
    return hi;
  }

 private:
  std::vector<double> m_partials;
  double m_special = 0.0;
  bool m_hasSpecial = false;
};

}  // namespace korvane
