#pragma once

// What a workshop is owed and has been paid, per currency, and the small
// figures of the workshop cards of a project.

#include <QString>

#include <map>
#include <vector>

#include "features/projects/domain/dual_amount.h"
#include "features/workshops/domain/contract_item.h"

namespace korvane {

// One contract item at its measured quantity; lineTotal is in the item's currency.
struct SettlementLine {
  ContractItem item{};
  double lineTotal = 0;
  bool operator==(const SettlementLine&) const = default;
};

struct WorkshopSettlement {
  // One line per contract item, in the order of the items.
  std::vector<SettlementLine> lines{};
  DualAmount totalDue{};
  DualAmount paid{};
  // totalDue - paid, per currency; may be negative.
  DualAmount remaining{};

  bool hasItems() const { return !lines.empty(); }
  bool operator==(const WorkshopSettlement&) const = default;
};

// The figures of one workshop card.
struct WorkshopCardFigure {
  int contractItemCount = 0;
  DualAmount paid{};
  bool operator==(const WorkshopCardFigure&) const = default;
};

// By workshop id: every workshop that has a live contract item or payment.
using WorkshopCardFigures = std::map<QString, WorkshopCardFigure>;

}  // namespace korvane
