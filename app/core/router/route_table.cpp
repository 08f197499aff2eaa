/*
 * Splits patterns and locations at their slashes and compares them segment by segment, so the
 * first table entry that fits in full decides the page.
 */
#include "core/router/route_table.h"

#include "core/navigation/route_paths.h"

namespace korvane {

namespace {

QStringList segments(const QString& path) {
  QString p = path;
  // One trailing slash is dropped: "/a/b/" and "/a/b" both give [a, b], while "/a/b//" keeps an
  // empty last segment.
  if (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  if (!p.startsWith(QLatin1Char('/'))) return {QStringLiteral("\x01")};  // never matches: locations are absolute
  if (p == QLatin1String("/")) return {};
  return p.mid(1).split(QLatin1Char('/'));
}

}  // namespace

// The result points into `table`, which must outlive it unchanged. Order matters: "/x/new" has to
// stand before "/x/:id" to be reached.
std::optional<RouteMatch> matchRoute(const std::vector<RouteDef>& table, const QString& location) {
  const QStringList actual = segments(location);
  for (const RouteDef& route : table) {
    const QStringList wanted = segments(route.pattern);
    if (wanted.size() != actual.size()) continue;
    RouteMatch match{&route, RouteParams{location, {}}};
    bool ok = true;
    for (qsizetype i = 0; i < wanted.size() && ok; ++i) {
      if (wanted[i].startsWith(QLatin1Char(':'))) {
        if (actual[i].isEmpty())
          ok = false;
        else
          match.params.params.insert(wanted[i].mid(1), RoutePaths::decodeSegment(actual[i]));
      } else if (wanted[i] != actual[i]) {
        ok = false;
      }
    }
    if (ok) return match;
  }
  return std::nullopt;
}

}  // namespace korvane
