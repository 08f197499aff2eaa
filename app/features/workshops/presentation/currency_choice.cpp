/*
 * Supplies the choices and their texts for the currency field, with an empty optional as the "no
 * choice" entry listed first.
 */
#include "features/workshops/presentation/currency_choice.h"

namespace korvane {

std::vector<std::optional<AppCurrency>> currencyChoices() { return {std::nullopt, AppCurrency::usd, AppCurrency::syp}; }

QString currencyChoiceLabel(const std::optional<AppCurrency>& currency) {
  if (!currency) return QStringLiteral("— اختر عملة —");
  return currency->symbol() + QStringLiteral(" ") + currency->label();
}

}  // namespace korvane
