#pragma once

// Money changed between the project's two currencies: dollars sold for
// pounds or bought with them. The three numbers are independent: nothing
// checks that amountSyp is amountUsd times rate (the form only helps the user
// fill them in that way). The server id, the deletion flag and the version
// belong to sync and are not part of the record.

#include <QDateTime>
#include <QString>

#include <optional>

#include "features/conversions/domain/conversion_type.h"
#include "features/projects/domain/dual_amount.h"

namespace korvane {

struct Conversion {
  QString id{};
  QString projectId{};
  ConversionType type{};
  // The dollars sold or bought.
  double amountUsd = 0;
  // The pounds received or paid.
  double amountSyp = 0;
  // Pounds per one dollar.
  double rate = 0;
  QDateTime date{};
  // Never entered here; kept as another device stored it.
  std::optional<QString> note{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  // What the conversion does to the project's balances, both sides at once
  // in opposite directions: a buy adds the dollars and takes the pounds, a
  // sell takes the dollars and adds the pounds.
  DualAmount effect() const {
    if (type == ConversionType::buyUsd) return {amountUsd, -amountSyp};
    return {-amountUsd, amountSyp};
  }

  bool operator==(const Conversion&) const = default;
};

}  // namespace korvane
