#pragma once

// Money paid to one supplier of a project: one amount in one currency on one
// date, with an optional note. A payment never moves to another supplier or
// project after it was added.

#include <QDateTime>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"

namespace korvane {

struct SupplierPayment {
  QString id{};
  QString supplierId{};
  QString projectId{};
  // An invoice the payment refers to. This application never sets it; a value
  // written by another device is kept through every edit.
  std::optional<QString> invoiceId{};
  // Greater than zero.
  double amount = 0;
  AppCurrency currency{};
  QDateTime date{};
  // Trimmed; never an empty text.
  std::optional<QString> note{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const SupplierPayment&) const = default;
};

}  // namespace korvane
