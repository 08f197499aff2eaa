/*
 * Lowercases both sides before a plain substring test, so "PAINT " finds "Painting"; a query that
 * trims to nothing returns a full copy.
 */
#include "features/workshops/presentation/workshop_search.h"

namespace korvane {

std::vector<Workshop> filterWorkshops(const std::vector<Workshop>& workshops, const QString& search) {
  const QString q = search.trimmed().toLower();
  if (q.isEmpty()) return workshops;
  std::vector<Workshop> kept;
  for (const Workshop& w : workshops) {
    if (w.name.toLower().contains(q) || w.category.toLower().contains(q)) kept.push_back(w);
  }
  return kept;
}

}  // namespace korvane
