#include "features/projects/presentation/project_search.h"

namespace korvane {

namespace {
// Lower-cases Latin letters only; Arabic text is compared as it is.
QString latinLower(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c.script() == QChar::Script_Latin) c = c.toLower();
  }
  return out;
}
}  // namespace

std::vector<Project> filterProjects(const std::vector<Project>& projects, const QString& searchText) {
  const QString query = latinLower(searchText.trimmed());
  if (query.isEmpty()) return projects;
  std::vector<Project> matches;
  for (const auto& p : projects) {
    if (latinLower(p.name).contains(query) || latinLower(p.type.label()).contains(query)) matches.push_back(p);
  }
  return matches;
}

}  // namespace korvane
