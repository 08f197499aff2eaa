#pragma once

// How the tests print the money records in their failure messages.

#include <ostream>

#include "features/projects/domain/project_totals.h"

namespace korvane {

inline void PrintTo(const DualAmount& value, std::ostream* os) { *os << value.toString().toStdString(); }
inline void PrintTo(const ExpenseSlice& s, std::ostream* os) { *os << s.label.toStdString() << " = " << s.value; }
inline void PrintTo(const ProjectTotals& t, std::ostream* os) {
  *os << "received " << t.received.toString().toStdString() << ", paid " << t.paid.toString().toStdString()
      << ", balance " << t.balance.toString().toStdString();
}

}  // namespace korvane
