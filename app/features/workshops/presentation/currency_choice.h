#pragma once

// The currency drop-down of the workshop forms: no choice, then the dollar
// and the pound, each read as its symbol and its label.

#include <QString>

#include <optional>
#include <vector>

#include "core/constants/app_currency.h"

namespace korvane {

std::vector<std::optional<AppCurrency>> currencyChoices();
// "— اختر عملة —" for no choice, else "$ دولار" or "ل.س سوري".
QString currencyChoiceLabel(const std::optional<AppCurrency>& currency);

}  // namespace korvane
