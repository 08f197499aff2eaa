#pragma once

// What the conversions page shows of a conversion apart from the widgets: the
// signed effect texts, the texts of its CSV row (also the row's search text),
// the sort key of each column, and the column titles.

#include <QString>
#include <QStringList>

#include "core/widgets/table_query.h"
#include "features/conversions/domain/conversion.h"

namespace korvane::conversionRows {

enum Column { date = 0, type = 1, sypEffect = 2, rate = 3, usdEffect = 4 };

// "التاريخ", "العملية", "التأثير على السوري", "سعر الصرف", "التأثير على الدولار".
QStringList headers();
// "- 1,500,000 ل.س" for a buy, "+ 1,500,000 ل.س" for a sale.
QString sypEffectText(const Conversion& conversion);
// "+ 100 $" for a buy, "- 100 $" for a sale.
QString usdEffectText(const Conversion& conversion);
// The date, the type's label, the pound effect, the rate, the dollar effect.
QStringList csvRow(const Conversion& conversion);
// The CSV row joined with single spaces.
QString searchText(const Conversion& conversion);
// The date, the type's label, the pound amount, the rate, the dollar amount.
SortValue sortValue(const Conversion& conversion, int column);

}  // namespace korvane::conversionRows
