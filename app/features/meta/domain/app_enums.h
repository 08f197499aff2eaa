#pragma once

// The pick lists of the forms that the server may replace: workshop
// categories, contract units and supplier materials. Built-in Arabic lists
// serve until the server answers, and whenever it does not.

#include <QJsonObject>
#include <QStringList>

namespace korvane {

struct AppEnums {
  QStringList workshopCategories;
  QStringList contractUnits;
  QStringList supplierMaterials;

  // The built-in lists.
  static const AppEnums& defaults();
  // Each list from the answer's key when it holds at least one non-blank text
  // (trimmed, in order); otherwise the base's list.
  static AppEnums fromServer(const QJsonObject& answer, const AppEnums& base = defaults());

  bool operator==(const AppEnums&) const = default;
};

}  // namespace korvane
