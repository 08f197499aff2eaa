#pragma once

// One rate of a workshop's contract: a price per unit of measure for one kind
// of work, with no contracted quantity. The measured (settled) quantity is
// entered when the work is done; the workshop is owed quantity × price.

#include <QDateTime>
#include <QString>

#include "core/constants/app_currency.h"

namespace korvane {

struct ContractItem {
  QString id{};
  QString workshopId{};
  QString description{};
  // One of the server's contract units at the time of the save.
  QString unit{};
  // Stored exactly as entered, in `currency`.
  double unitPrice = 0;
  AppCurrency currency{};
  // 0 until the settlement is entered.
  double settledQuantity = 0;
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const ContractItem&) const = default;
};

}  // namespace korvane
