/*
 * Splits a path into its non-empty segments and derives the project, the section and the shell
 * link to mark from them; a path of any other shape leaves every field at its default.
 */
#include "core/navigation/app_location.h"

#include <QStringList>

#include "core/navigation/route_paths.h"

namespace korvane {

AppLocation AppLocation::parse(const QString& path) {
  // Empty pieces are dropped, so "/project/p1/" and "//project/p1" read the same, and "" and "/"
  // both count as home.
  const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  AppLocation location;
  if (pieces.isEmpty()) {
    location.isHome = true;
    return location;
  }
  if (pieces[0] == QLatin1String("shortcuts")) {
    location.isShortcuts = true;
    return location;
  }
  if (pieces.size() < 2 || pieces[0] != QLatin1String("project")) return location;
  location.projectId = RoutePaths::decodeSegment(pieces[1]);
  if (pieces.size() >= 3) location.section = RoutePaths::decodeSegment(pieces[2]);
  return location;
}

std::optional<QString> AppLocation::activeSection() const {
  if (!projectId) return std::nullopt;
  if (!section) return QStringLiteral("overview");
  if (*section == QLatin1String("workshop")) return QStringLiteral("workshops");
  if (*section == QLatin1String("supplier")) return QStringLiteral("suppliers");
  return section;
}

}  // namespace korvane
