#pragma once

// Money the project owner (the funder) paid to the office for one project:
// one amount in one currency on one date, with an optional note. The server
// id, the deletion flag and the version belong to sync and are not part of
// the record.

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"

namespace korvane {

struct FunderPayment {
  QString id{};
  QString projectId{};
  double amount = 0;
  AppCurrency currency{};
  QDateTime date{};
  // Trimmed and never empty: a blank note is none.
  std::optional<QString> note{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const FunderPayment&) const = default;
};

}  // namespace korvane
