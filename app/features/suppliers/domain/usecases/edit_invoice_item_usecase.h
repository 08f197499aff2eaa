#pragma once

// Changes an invoice line's description, quantity or unit price under the
// rule of an add. The line stays on its invoice, whose total follows in the
// same transaction; the update time moves strictly forward.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

struct InvoiceItemChanges {
  QString description{};
  double quantity = 0;
  double unitPrice = 0;
};

class EditInvoiceItemUsecase {
 public:
  explicit EditInvoiceItemUsecase(const SupplierRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with SupplierValidationException as an add does, writing nothing;
  // with MissingRecordException when the row is gone.
  QFuture<void> call(const InvoiceItem& stored, const InvoiceItemChanges& changes) const;

 private:
  const SupplierRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
