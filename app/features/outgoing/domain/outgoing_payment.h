#pragma once

// The money a project paid out to its workshops and suppliers, seen as one
// list. Never stored: the rows are merged from the two payment tables.

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "core/constants/app_currency.h"
#include "features/projects/domain/dual_amount.h"

namespace korvane {

// Who was paid, in this order.
enum class OutgoingParty { workshop, supplier };

// "ورشة" or "مورد".
QString outgoingPartyLabel(OutgoingParty party);

struct OutgoingPayment {
  QString id;  // of the workshop payment or the supplier payment
  OutgoingParty party = OutgoingParty::workshop;
  QString partyId;  // workshop_id or supplier_id
  QString partyName;
  double amount = 0;
  AppCurrency currency;
  QDateTime date;
  std::optional<QString> note;

  bool operator==(const OutgoingPayment&) const = default;
};

// The currency of a stored label: dollars when its lower-case form contains
// "usd", "دولار" or "$", pounds for anything else.
AppCurrency outgoingCurrencyOf(const QString& storedLabel);

// The sum per currency of every row, never converted.
DualAmount outgoingPaymentsTotal(const std::vector<OutgoingPayment>& payments);

}  // namespace korvane
