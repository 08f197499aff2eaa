/*
 * Reads rows and page counts out of decoded list answers, tolerating whatever the server sends. A
 * body of another shape gives an empty list or no value, and an element of the wrong type is
 * dropped, so a caller can't tell a malformed answer from an empty page. No state is kept between
 * calls.
 */
#include "core/network/api_pagination.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace korvane {

QList<QJsonObject> ApiPagination::rows(const QJsonValue& body) {
  QList<QJsonObject> result;
  if (!body.isObject()) return result;
  const QJsonValue data = body.toObject().value(QStringLiteral("data"));
  if (!data.isArray()) return result;
  for (const QJsonValue& row : data.toArray()) {
    if (row.isObject()) result.append(row.toObject());
  }
  return result;
}

QList<QJsonObject> ApiPagination::listOrRows(const QJsonValue& body) {
  if (!body.isArray()) return rows(body);
  QList<QJsonObject> result;
  for (const QJsonValue& row : body.toArray()) {
    if (row.isObject()) result.append(row.toObject());
  }
  return result;
}

QList<std::pair<QString, QJsonObject>> ApiPagination::summaryRows(const QList<QJsonObject>& rows) {
  QList<std::pair<QString, QJsonObject>> result;
  for (const QJsonObject& row : rows) {
    const QJsonValue id = row.value(QStringLiteral("id"));
    const QJsonValue summary = row.value(QStringLiteral("summary"));
    if (id.isString() && summary.isObject()) result.append({id.toString(), summary.toObject()});
  }
  return result;
}

std::optional<int> ApiPagination::_metaInt(const QJsonValue& body) {
  if (!body.isObject()) return std::nullopt;
  const QJsonValue meta = body.toObject().value(QStringLiteral("meta"));
  if (!meta.isObject()) return std::nullopt;
  const QJsonValue lastPage = meta.toObject().value(QStringLiteral("last_page"));
  if (!lastPage.isDouble()) return std::nullopt;
  // The fraction goes before the range test, so 3.7 gives 3 and 2147483647.5 still fits. The test
  // must precede the cast, because converting an out-of-range double to int is undefined
  // behaviour.
  const double number = std::trunc(lastPage.toDouble());
  if (!std::isfinite(number) || number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min()) {
    return std::nullopt;
  }
  return static_cast<int>(number);
}

}  // namespace korvane
