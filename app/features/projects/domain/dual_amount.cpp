/*
 * Adds up money in two separate currency sums, for one total or for many keyed groups. Both kinds
 * of sum pass through DualAmount::add, so a label is assigned to a currency by one rule. Groups
 * keep their pairs in a vector for order and a hash from key to position for lookup.
 */
#include "features/projects/domain/dual_amount.h"

#include "core/constants/app_currency.h"
#include "core/utils/number_format.h"
#include "core/utils/value_text.h"

namespace korvane {

void DualAmount::add(double amount, const QString& currencyLabel) {
  if (AppCurrency::fromLabel(currencyLabel) == AppCurrency::syp) {
    syp += amount;
  } else {
    usd += amount;
  }
}

DualAmount DualAmount::sumByCurrency(const std::vector<CurrencyAmount>& records) {
  DualAmount sum;
  for (const auto& r : records) sum.add(r.amount, r.currencyLabel);
  return sum;
}

DualAmount DualAmount::fromWire(const QJsonValue& value) {
  const DualWireAmount wire = parseDualWireAmount(value);
  return {wire.usd, wire.syp};
}

QString DualAmount::toString() const {
  return QStringLiteral("DualAmount(usd: ") + shortestDoubleText(usd) + QStringLiteral(", syp: ") +
         shortestDoubleText(syp) + u')';
}

// For the keys a, b, a the entries are a at 0 and b at 1, and the third amount is added at 0.
// Positions are stored because they stay valid when the vector grows, unlike pointers.
void DualAmountGroups::add(const QString& key, double amount, const QString& currencyLabel) {
  auto it = m_index.constFind(key);
  std::size_t at = 0;
  if (it == m_index.constEnd()) {
    // The size is read before the append, so it is the new entry's position.
    at = m_entries.size();
    m_index.insert(key, at);
    m_entries.emplace_back(key, DualAmount{});
  } else {
    at = it.value();
  }
  m_entries[at].second.add(amount, currencyLabel);
}

std::optional<DualAmount> DualAmountGroups::find(const QString& key) const {
  auto it = m_index.constFind(key);
  if (it == m_index.constEnd()) return std::nullopt;
  return m_entries[it.value()].second;
}

DualAmountGroups DualAmount::sumByCurrencyGrouped(const std::vector<KeyedCurrencyAmount>& records) {
  DualAmountGroups groups;
  for (const auto& r : records) groups.add(r.key, r.amount, r.currencyLabel);
  return groups;
}

}  // namespace korvane
