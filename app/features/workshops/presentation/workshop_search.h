#pragma once

// The search of the workshops page: a workshop stays when its name or its
// trade contains the trimmed text, ignoring the case of Latin letters.

#include <QString>

#include <vector>

#include "features/workshops/domain/workshop.h"

namespace korvane {

// In the given order; all of them for a blank text.
std::vector<Workshop> filterWorkshops(const std::vector<Workshop>& workshops, const QString& search);

}  // namespace korvane
