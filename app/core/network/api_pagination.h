#pragma once

// Reading paginated list answers: {"data": [rows], "meta": {"last_page": n},
// "links": {"next": text while a further page exists}}.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace korvane {

class ApiPagination {
 public:
  // The object elements of "data", in order; empty for any other shape.
  static QList<QJsonObject> rows(const QJsonValue& body);
  // The object elements of a body that is a bare list, else rows(body): the
  // read models that answer either form.
  static QList<QJsonObject> listOrRows(const QJsonValue& body);
  // (id, summary) of each row whose "id" is a text and whose "summary" is an
  // object, in order; other rows are skipped.
  static QList<std::pair<QString, QJsonObject>> summaryRows(const QList<QJsonObject>& rows);
  // "meta"."last_page" as an integer, when it is a number.
  static std::optional<int> _metaInt(const QJsonValue& body);
};

}  // namespace korvane
