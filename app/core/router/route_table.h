#pragma once

// Matching a location against the route table. Locations are absolute paths
// of single segments; ":name" in a pattern takes any one non-empty segment as
// the path parameter `name`. Query parameters are never used.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace korvane {

class ProviderScope;

// The frames a page stands in: none (the whole window), the application
// shell, or a workshop's or a supplier's frame inside the application shell.
enum class RouteFrame { none, app, workshop, supplier };

struct RouteParams {
  QString location;
  QHash<QString, QString> params;

  QString value(const QString& name) const { return params.value(name); }
  // The last segment of the location: the tab key of a party frame. A
  // trailing "/" (which matching ignores) is not a segment of its own.
  QString lastSegment() const { return location.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty); }
};

using PageBuilder = std::function<QWidget*(ProviderScope&, const RouteParams&)>;

struct RouteDef {
  QString pattern;
  RouteFrame frame = RouteFrame::none;
  QString pageName;  // the page component, as named in the route table
  PageBuilder build;
};

struct RouteMatch {
  const RouteDef* route = nullptr;
  RouteParams params;
};

// The first route whose pattern matches the whole location, or none.
std::optional<RouteMatch> matchRoute(const std::vector<RouteDef>& table, const QString& location);

}  // namespace korvane
