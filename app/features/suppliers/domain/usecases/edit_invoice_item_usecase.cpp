/*
 * Applies the changes to a copy of the stored line and sends the whole row to the repository, or
 * returns a failed future when a rule refuses them.
 */
#include "features/suppliers/domain/usecases/edit_invoice_item_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/suppliers/domain/supplier_rules.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane {

QFuture<void> EditInvoiceItemUsecase::call(const InvoiceItem& stored, const InvoiceItemChanges& changes) const {
  // Starting from the stored row keeps its id and its invoice, which the changes cannot carry.
  InvoiceItem next = stored;
  try {
    next.description = supplierRules::checkItemDescription(changes.description);
    supplierRules::checkItemFigures(changes.quantity, changes.unitPrice);
    next.quantity = changes.quantity;
    next.unitPrice = changes.unitPrice;
    // Based on the stored time, not the clock alone, so the new stamp is later even if the clock
    // went back.
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
  } catch (const SupplierValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updateInvoiceItem(next);
}

}  // namespace korvane
