#pragma once

// The workshop record as the shell sees it; the workshops feature completes it.

#include <QString>

namespace korvane {

struct Workshop {
  QString id;
  QString projectId;
  QString name;

  bool operator==(const Workshop&) const = default;
};

}  // namespace korvane
