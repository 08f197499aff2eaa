#pragma once

// Adds a line to an invoice: the trimmed description, the quantity and unit
// price as given, a new id, created and updated now. The invoice's total
// follows in the same transaction.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

struct NewInvoiceItem {
  QString description{};
  QString invoiceId{};
  double quantity = 0;
  double unitPrice = 0;
};

class AddInvoiceItemUsecase {
 public:
  explicit AddInvoiceItemUsecase(const SupplierRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with SupplierValidationException, writing nothing, for a blank
  // description. Quantity and price are not examined.
  QFuture<void> call(const NewInvoiceItem& input) const;

 private:
  const SupplierRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
