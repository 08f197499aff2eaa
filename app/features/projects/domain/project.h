#pragma once

// The project record as the shell sees it. Only the fields that the shell and
// the party frames read are here yet; the project-accounts feature completes
// the record.

#include <QString>

namespace korvane {

struct Project {
  QString id;
  QString name;

  bool operator==(const Project&) const = default;
};

}  // namespace korvane
