#pragma once

// What the funder payments page shows of a payment apart from the widgets:
// the texts of its CSV row (also the row's search text), the sort key of each
// column, and the column titles.

#include <QString>
#include <QStringList>

#include "core/widgets/table_query.h"
#include "features/payments/domain/funder_payment.h"

namespace korvane::funderPaymentRows {

enum Column { date = 0, currency = 1, amount = 2, note = 3 };

// "التاريخ", "العملية", "المبلغ المقبوض", "ملاحظة".
QStringList headers();
// The date as year-month-day, the currency's Arabic label, the amount as
// shown, the note or "—".
QStringList csvRow(const FunderPayment& payment);
// The CSV row joined with single spaces.
QString searchText(const FunderPayment& payment);
// The date, the currency's label, the amount, the note (empty when none).
SortValue sortValue(const FunderPayment& payment, int column);

}  // namespace korvane::funderPaymentRows
