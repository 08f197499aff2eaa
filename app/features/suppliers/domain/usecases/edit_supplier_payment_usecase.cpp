/*
 * Copies the stored payment, replaces its four editable fields and a newer update time, then
 * writes the row. A refused amount ends in a failed future before anything is assigned.
 */
#include "features/suppliers/domain/usecases/edit_supplier_payment_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/suppliers/domain/supplier_rules.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane {

QFuture<void> EditSupplierPaymentUsecase::call(const SupplierPayment& stored,
                                               const SupplierPaymentChanges& changes) const {
  // The supplier, project and invoice links come from this copy, since SupplierPaymentChanges has
  // no place for them.
  SupplierPayment next = stored;
  try {
    supplierRules::checkPaymentAmount(changes.amount);
    next.amount = changes.amount;
    next.currency = changes.currency;
    next.date = changes.date;
    next.note = supplierRules::cleanOptionalText(changes.note);
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
  } catch (const SupplierValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updatePayment(next);
}

}  // namespace korvane
