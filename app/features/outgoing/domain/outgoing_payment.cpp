/*
 * Names the paid party, reads a currency from a stored label and sums payments per currency.
 */
#include "features/outgoing/domain/outgoing_payment.h"

namespace korvane {

QString outgoingPartyLabel(OutgoingParty party) {
  return party == OutgoingParty::workshop ? QStringLiteral("ورشة") : QStringLiteral("مورد");
}

// Lower-casing comes first so that "USD" matches "usd"; an empty or unknown label counts as
// pounds.
AppCurrency outgoingCurrencyOf(const QString& storedLabel) {
  const QString label = storedLabel.toLower();
  const bool dollars = label.contains(QStringLiteral("usd")) || label.contains(QStringLiteral("دولار")) ||
                       label.contains(QLatin1Char('$'));
  return dollars ? AppCurrency::usd : AppCurrency::syp;
}

DualAmount outgoingPaymentsTotal(const std::vector<OutgoingPayment>& payments) {
  std::vector<CurrencyAmount> amounts;
  amounts.reserve(payments.size());
  // sumByCurrency takes label and amount pairs, so the currency goes back to its label.
  for (const OutgoingPayment& payment : payments) amounts.push_back({payment.amount, payment.currency.label()});
  return DualAmount::sumByCurrency(amounts);
}

}  // namespace korvane
