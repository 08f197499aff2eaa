#pragma once

// One invoice of a supplier: a date, a currency in which the invoice and all
// of its items are priced, an optional description, and the total of its
// items, which the database layer keeps and nobody types.

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"

namespace korvane {

struct Invoice {
  QString id{};
  QString supplierId{};
  QString projectId{};
  // The forms give local noon of the chosen day; the years 2020..2100 only.
  QDateTime date{};
  AppCurrency currency{};
  // Sum of quantity x unit price over the live items.
  double totalAmount = 0;
  // Trimmed; never an empty text.
  std::optional<QString> description{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const Invoice&) const = default;
};

}  // namespace korvane
