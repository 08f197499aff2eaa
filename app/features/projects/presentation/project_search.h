#pragma once

// The dashboard's search: a project matches when its name or its type label
// contains the trimmed search text, Latin letters compared case-blind.

#include <QString>

#include <vector>

#include "features/projects/domain/project.h"

namespace korvane {

// All projects for a blank text; otherwise the matching ones in list order.
std::vector<Project> filterProjects(const std::vector<Project>& projects, const QString& searchText);

}  // namespace korvane
