/*
 * Overlays the checked changes on a copy of the stored invoice and writes it back; a refused date
 * becomes a failed future and the repository is not called.
 */
#include "features/suppliers/domain/usecases/edit_invoice_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/suppliers/domain/supplier_rules.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane {

QFuture<void> EditInvoiceUsecase::call(const Invoice& stored, const InvoiceChanges& changes) const {
  // Fields missing from InvoiceChanges, such as the total, keep the values of the row passed in.
  Invoice next = stored;
  try {
    supplierRules::checkInvoiceDate(changes.date);
    next.date = changes.date;
    next.currency = changes.currency;
    next.description = supplierRules::cleanOptionalText(changes.description);
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
  } catch (const SupplierValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updateInvoice(next);
}

}  // namespace korvane
