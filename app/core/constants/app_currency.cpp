/*
 * Keeps the texts of the currencies in one table and looks them up by the member's index; reading
 * a stored label goes the other way, comparing it with each member's label in turn.
 */
#include "core/constants/app_currency.h"

namespace korvane {

namespace {

struct CurrencyTexts {
  const char* label;
  const char* code;
  const char* symbol;
};

// Row 0 belongs to usd and row 1 to syp, so a new member needs its row at its own index. Changing
// a label makes amounts stored under the old one read as usd.
constexpr CurrencyTexts kTexts[] = {
    {"دولار", "USD", "$"},
    {"سوري", "SYP", "ل.س"},
};

}  // namespace

const std::array<AppCurrency, 2>& AppCurrency::values() {
  static const std::array<AppCurrency, 2> kValues{usd, syp};
  return kValues;
}

AppCurrency AppCurrency::fromLabel(const std::optional<QString>& label) {
  if (!label) return usd;
  for (const AppCurrency& member : values()) {
    // Exact comparison: no trimming, no normalisation of letter forms.
    if (member.label() == *label) return member;
  }
  return usd;
}

QString AppCurrency::label() const { return QString::fromUtf8(kTexts[m_index].label); }
QString AppCurrency::code() const { return QString::fromUtf8(kTexts[m_index].code); }
QString AppCurrency::symbol() const { return QString::fromUtf8(kTexts[m_index].symbol); }

}  // namespace korvane
