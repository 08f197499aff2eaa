#pragma once

// One line of an invoice: what was delivered, how much and at what price per
// unit in the invoice's currency. Its line total is computed, never stored.

#include <QDateTime>
#include <QString>

namespace korvane {

struct InvoiceItem {
  QString id{};
  QString invoiceId{};
  // Trimmed, never empty.
  QString description{};
  // Zero and negative values are stored as given; the use cases refuse a
  // quantity, price or line total beyond the entry bound.
  double quantity = 0;
  double unitPrice = 0;
  QDateTime createdAt{};
  QDateTime updatedAt{};

  double lineTotal() const { return quantity * unitPrice; }

  bool operator==(const InvoiceItem&) const = default;
};

}  // namespace korvane
