#pragma once

// The three pick lists of the forms that the server can replace: workshop
// categories, contract units and supplier materials. Until the server has
// answered, the built-in Arabic lists are used.

#include <QString>
#include <QStringList>

namespace korvane {

struct AppEnums {
  QStringList workshopCategories{};
  QStringList contractUnits{};
  QStringList supplierMaterials{};

  // The built-in lists.
  static AppEnums defaults() {
    return AppEnums{
        .workshopCategories = {QStringLiteral("نجار بيتون"), QStringLiteral("حفر وتربة"), QStringLiteral("حدادة تسليح"),
                               QStringLiteral("معلم صحي (سباكة)"), QStringLiteral("كهربائي"),
                               QStringLiteral("بلاط ورخام"), QStringLiteral("دهان"), QStringLiteral("ألمنيوم وزجاج"),
                               QStringLiteral("عزل ومقاولات عامة")},
        .contractUnits = {QStringLiteral("م.ط"), QStringLiteral("م2"), QStringLiteral("م3"), QStringLiteral("طن"),
                          QStringLiteral("عدد"), QStringLiteral("يوم عمل")},
        .supplierMaterials = {QStringLiteral("حديد تسليح"), QStringLiteral("اسمنت"), QStringLiteral("حصويات"),
                              QStringLiteral("بلوك"), QStringLiteral("رمل"), QStringLiteral("خشب قوالب"),
                              QStringLiteral("أخرى")}};
  }

  bool operator==(const AppEnums&) const = default;
};

}  // namespace korvane
