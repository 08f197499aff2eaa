/*
 * Builds by-id paths by joining a collection, one encoded id and an optional suffix. Both path
 * builders rely on encodePathSegment to reject ids that cannot stand as a segment.
 */
#include "core/network/api_endpoints.h"

#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace korvane {

QString encodePathSegment(const QString& text) {
  // Percent-encoded dots are still dots to a URL parser, so these would leave the segment.
  if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String("..")) {
    throw std::invalid_argument("'" + text.toStdString() + "' cannot be one path segment");
  }
  // A dot within longer text stays as it is: "a.b/c" becomes "a.b%2Fc".
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The collection and suffix are inserted unencoded, so they must be valid path text; the suffix
// brings its own "/".
QString collectionItemPath(const QString& collection, const QString& id, const QString& suffix) {
  return QLatin1Char('/') + collection + QLatin1Char('/') + encodePathSegment(id) + suffix;
}

std::optional<QString> byIdPathOfTable(const QString& tableName, const QString& id) {
  static const QStringList kSyncedTables = {
      QStringLiteral("projects"),          QStringLiteral("workshops"),         QStringLiteral("contract_items"),
      QStringLiteral("workshop_payments"), QStringLiteral("suppliers"),         QStringLiteral("invoices"),
      QStringLiteral("invoice_items"),     QStringLiteral("supplier_payments"), QStringLiteral("funder_payments"),
      QStringLiteral("conversions"),       QStringLiteral("statements"),        QStringLiteral("statement_items")};
  if (!kSyncedTables.contains(tableName)) return std::nullopt;
  // Works on a copy because replace() edits in place: "invoice_items" with id "7" gives
  // "/invoice-items/7".
  return collectionItemPath(QString(tableName).replace(QLatin1Char('_'), QLatin1Char('-')), id);
}

}  // namespace korvane
