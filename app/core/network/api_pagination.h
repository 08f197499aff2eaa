#pragma once

// Reading paginated list answers: {"data": [rows], "meta": {"last_page": n},
// "links": {"next": text while a further page exists}}.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace korvane {

class ApiPagination {
 public:
  // The object elements of "data", in order; empty for any other shape.
  static QList<QJsonObject> rows(const QJsonValue& body);
  // "meta"."last_page" as an integer, when it is a number.
  static std::optional<int> _metaInt(const QJsonValue& body);
};

}  // namespace korvane
