#pragma once

// The supplier record as the shell sees it; the suppliers feature completes it.

#include <QString>

namespace korvane {

struct Supplier {
  QString id;
  QString projectId;
  QString name;

  bool operator==(const Supplier&) const = default;
};

}  // namespace korvane
