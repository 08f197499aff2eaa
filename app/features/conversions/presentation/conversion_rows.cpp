/*
 * Turns a conversion into the texts and sort keys of its five columns. The two effect texts carry
 * opposite signs, and csvRow() combines them with the other texts in the order of the Column enum.
 */
#include "features/conversions/presentation/conversion_rows.h"

#include "core/utils/date_format.h"
#include "core/utils/number_format.h"

namespace korvane::conversionRows {

QStringList headers() {
  return {QStringLiteral("التاريخ"), QStringLiteral("العملية"), QStringLiteral("التأثير على السوري"),
          QStringLiteral("سعر الصرف"), QStringLiteral("التأثير على الدولار")};
}

QString sypEffectText(const Conversion& c) {
  const QString sign = c.type == ConversionType::buyUsd ? QStringLiteral("-") : QStringLiteral("+");
  return sign + u' ' + formatNumber(c.amountSyp) + QStringLiteral(" ل.س");
}

QString usdEffectText(const Conversion& c) {
  const QString sign = c.type == ConversionType::buyUsd ? QStringLiteral("+") : QStringLiteral("-");
  return sign + u' ' + formatNumber(c.amountUsd) + QStringLiteral(" $");
}

QStringList csvRow(const Conversion& c) {
  return {formatDate(c.date), c.type.label(), sypEffectText(c), formatNumber(c.rate), usdEffectText(c)};
}

// Built from the displayed texts, so an amount appears here with its grouping, as in 1,500,000.
QString searchText(const Conversion& c) { return csvRow(c).join(u' '); }

SortValue sortValue(const Conversion& c, int column) {
  switch (column) {
    case date:
      return c.date;
    case type:
      return c.type.label();
    // The amounts sort without their sign, so a buy and a sale of the same size rank equal
    // although one shows + and the other -.
    case sypEffect:
      return c.amountSyp;
    case rate:
      return c.rate;
    default:
      return c.amountUsd;
  }
}

}  // namespace korvane::conversionRows
