#pragma once

// A sum of money per currency. Dollars and pounds are added, subtracted and
// scaled side by side and never converted into one another; project totals,
// expense groups, statement figures, settlements and balances are all pairs.

#include <QHash>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korvane {

// One amount with its stored currency label ("دولار" or "سوري").
struct CurrencyAmount {
  double amount = 0;
  QString currencyLabel{};
};

// One amount of a group (a workshop id, a supplier id) with its currency label.
struct KeyedCurrencyAmount {
  QString key{};
  double amount = 0;
  QString currencyLabel{};
};

class DualAmountGroups;

struct DualAmount {
  double usd = 0;
  double syp = 0;

  DualAmount operator+(const DualAmount& other) const { return {usd + other.usd, syp + other.syp}; }
  DualAmount operator-(const DualAmount& other) const { return {usd - other.usd, syp - other.syp}; }
  // Each side times p, then divided by 100 (in that order, as the server does).
  DualAmount scaleByPercent(double percent) const { return {usd * percent / 100, syp * percent / 100}; }

  // Adds the amount to the side its label names: "سوري" is pounds, any other
  // text (the wire codes "USD"/"SYP" included) is dollars.
  void add(double amount, const QString& currencyLabel);

  static DualAmount sumByCurrency(const std::vector<CurrencyAmount>& records);
  // One pair per key, summed as above, keys in the order of first appearance.
  static DualAmountGroups sumByCurrencyGrouped(const std::vector<KeyedCurrencyAmount>& records);

  // The pair of a server figure: an object's "usd" and "syp", null as zero,
  // a bare number or text as dollars; texts may carry "," grouping.
  static DualAmount fromWire(const QJsonValue& value);

  // "DualAmount(usd: 1500.0, syp: 0.0)", for diagnostics only.
  QString toString() const;

  // Doubles compared as doubles: a NaN side makes the pair unequal to everything.
  bool operator==(const DualAmount&) const = default;
};

// Pairs by key, in the order the keys first appeared.
class DualAmountGroups {
 public:
  void add(const QString& key, double amount, const QString& currencyLabel);

  const std::vector<std::pair<QString, DualAmount>>& entries() const { return m_entries; }
  // The pair of a key that occurred; none for a key that never did.
  std::optional<DualAmount> find(const QString& key) const;
  bool operator==(const DualAmountGroups& other) const { return m_entries == other.m_entries; }

 private:
  std::vector<std::pair<QString, DualAmount>> m_entries;
  QHash<QString, std::size_t> m_index;
};

}  // namespace korvane
