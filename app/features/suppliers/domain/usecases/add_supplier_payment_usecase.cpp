/*
 * Builds a complete payment row from the form input and passes it to the repository. A refusal by
 * the rules is caught and returned as a failed future, so addPayment is reached only with an
 * accepted amount.
 */
#include "features/suppliers/domain/usecases/add_supplier_payment_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/suppliers/domain/supplier_rules.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane {

QFuture<void> AddSupplierPaymentUsecase::call(const NewSupplierPayment& input) const {
  SupplierPayment payment;
  try {
    // This runs before an id or a time is taken; when it throws, the rest of the block is skipped.
    supplierRules::checkPaymentAmount(input.amount);
    // One reading serves both stamps, so a new row starts with createdAt equal to updatedAt.
    const QDateTime now = m_clock.now();
    payment = SupplierPayment{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                              .supplierId = input.supplierId,
                              .projectId = input.projectId,
                              .invoiceId = std::nullopt,
                              .amount = input.amount,
                              .currency = input.currency,
                              .date = input.date,
                              .note = supplierRules::cleanOptionalText(input.note),
                              .createdAt = now,
                              .updatedAt = now};
  } catch (const SupplierValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.addPayment(payment);
}

}  // namespace korvane
