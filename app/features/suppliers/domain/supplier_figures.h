#pragma once

// What is due to a supplier (the sum of its invoice totals) and what has been
// paid to it, each per currency and never converted.

#include <QMap>
#include <QString>

#include <map>

#include "features/projects/domain/dual_amount.h"

namespace korvane {

// The figures of one supplier card.
struct SupplierCardFigure {
  DualAmount due{};
  DualAmount paid{};
  bool operator==(const SupplierCardFigure&) const = default;
};

// By supplier id: every supplier of the project that has a live invoice or
// payment. A supplier with neither has no entry.
using SupplierCardFigures = std::map<QString, SupplierCardFigure>;

// The server's figures of one supplier.
struct SupplierSummary {
  DualAmount due{};
  DualAmount paid{};
  bool operator==(const SupplierSummary&) const = default;
};

// Supplier id -> the server's summary, for every supplier the server listed.
using SupplierSummaries = QMap<QString, SupplierSummary>;

}  // namespace korvane
