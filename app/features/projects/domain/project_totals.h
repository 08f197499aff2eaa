#pragma once

// The three money figures of a project and the split of its expenses, as the
// dashboard cards, the overview and the funder payments page show them.

#include <QString>

#include <vector>

#include "features/projects/domain/dual_amount.h"

namespace korvane {

struct ProjectTotals {
  DualAmount received{};  // funder payments
  DualAmount paid{};      // workshop and supplier payments, the latest statement's own items and fee
  DualAmount balance{};   // received - paid, moved by the conversions
  bool operator==(const ProjectTotals&) const = default;
};

// One slice of an expense doughnut: its label and its amount in the slice's currency.
struct ExpenseSlice {
  QString label{};
  double value = 0;
  bool operator==(const ExpenseSlice&) const = default;
};

// The dollar slices and the pound slices.
struct ExpenseBreakdown {
  std::vector<ExpenseSlice> usd{};
  std::vector<ExpenseSlice> syp{};
  bool operator==(const ExpenseBreakdown&) const = default;
};

}  // namespace korvane
