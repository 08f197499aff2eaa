/*
 * Turns a payment into its texts and sort keys; searchText is built from csvRow, so a search
 * matches the formatted texts, the dash of a missing note included.
 */
#include "features/payments/presentation/funder_payment_rows.h"

#include "core/utils/date_format.h"
#include "core/utils/number_format.h"

namespace korvane::funderPaymentRows {

QStringList headers() {
  return {QStringLiteral("التاريخ"), QStringLiteral("العملية"), QStringLiteral("المبلغ المقبوض"),
          QStringLiteral("ملاحظة")};
}

QStringList csvRow(const FunderPayment& p) {
  const QString note = p.note && !p.note->isEmpty() ? *p.note : QStringLiteral("—");
  return {formatDate(p.date), p.currency.label(), formatNumber(p.amount), note};
}

QString searchText(const FunderPayment& p) { return csvRow(p).join(u' '); }

SortValue sortValue(const FunderPayment& p, int column) {
  switch (column) {
    case date:
      return p.date;
    case currency:
      return p.currency.label();
    case amount:
      // The number itself and not its formatted text, so that 9 sorts before 10.
      return p.amount;
    default:
      return p.note.value_or(QString());
  }
}

}  // namespace korvane::funderPaymentRows
