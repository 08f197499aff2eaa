/*
 * Holds the built-in pick lists and overlays them with a server answer, deciding for each of the
 * three lists on its own, so one answer may replace some and leave the others.
 */
#include "features/meta/domain/app_enums.h"

#include <QJsonArray>

namespace korvane {

namespace {

// Elements that are not text or are blank are skipped, not treated as errors: [" طن ", 5, ""]
// gives ["طن"], while [5, ""] leaves nothing and so gives the base list.
QStringList listOf(const QJsonObject& answer, const QString& key, const QStringList& base) {
  const QJsonValue member = answer.value(key);
  if (!member.isArray()) return base;
  QStringList items;
  for (const QJsonValue& element : member.toArray()) {
    if (!element.isString()) continue;
    const QString item = element.toString().trimmed();
    if (!item.isEmpty()) items.append(item);
  }
  return items.isEmpty() ? base : items;
}

}  // namespace

const AppEnums& AppEnums::defaults() {
  // Built once, on the first call; the returned reference stays valid afterwards, which the
  // default argument of fromServer relies on.
  static const AppEnums kDefaults{
      {QStringLiteral("نجار بيتون"), QStringLiteral("حفر وتربة"), QStringLiteral("حدادة تسليح"),
       QStringLiteral("معلم صحي (سباكة)"), QStringLiteral("كهربائي"), QStringLiteral("بلاط ورخام"),
       QStringLiteral("دهان"), QStringLiteral("ألمنيوم وزجاج"), QStringLiteral("عزل ومقاولات عامة")},
      {QStringLiteral("م.ط"), QStringLiteral("م2"), QStringLiteral("م3"), QStringLiteral("طن"), QStringLiteral("عدد"),
       QStringLiteral("يوم عمل")},
      {QStringLiteral("حديد تسليح"), QStringLiteral("اسمنت"), QStringLiteral("حصويات"), QStringLiteral("بلوك"),
       QStringLiteral("رمل"), QStringLiteral("خشب قوالب"), QStringLiteral("أخرى")},
  };
  return kDefaults;
}

AppEnums AppEnums::fromServer(const QJsonObject& answer, const AppEnums& base) {
  return AppEnums{
      listOf(answer, QStringLiteral("workshop_categories"), base.workshopCategories),
      listOf(answer, QStringLiteral("contract_units"), base.contractUnits),
      listOf(answer, QStringLiteral("supplier_materials"), base.supplierMaterials),
  };
}

}  // namespace korvane
