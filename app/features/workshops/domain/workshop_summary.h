#pragma once

// The server's figures of one workshop card: what the server has recorded as
// paid to the workshop and how many contract items it holds.

#include <QMap>
#include <QString>

#include "features/projects/domain/dual_amount.h"

namespace korvane {

struct WorkshopSummary {
  DualAmount paid{};
  int contractItemCount = 0;
  bool operator==(const WorkshopSummary&) const = default;
};

// Workshop id -> the server's summary, for every workshop the server listed.
using WorkshopSummaries = QMap<QString, WorkshopSummary>;

}  // namespace korvane
