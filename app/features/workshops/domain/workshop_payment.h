#pragma once

// Money paid to one workshop of a project: one amount in one currency on one
// date, with an optional note. A payment never moves to another workshop or
// project after it was added.

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"

namespace korvane {

struct WorkshopPayment {
  QString id{};
  QString workshopId{};
  QString projectId{};
  // Greater than zero.
  double amount = 0;
  AppCurrency currency{};
  // The form gives local noon of the chosen day.
  QDateTime date{};
  // Trimmed; never an empty text.
  std::optional<QString> note{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const WorkshopPayment&) const = default;
};

}  // namespace korvane
