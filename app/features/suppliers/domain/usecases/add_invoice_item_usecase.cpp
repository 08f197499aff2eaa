/*
 * Checks the entered line, builds the item with a fresh id and hands it to the repository,
 * reporting a refusal through the future.
 */
#include "features/suppliers/domain/usecases/add_invoice_item_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/suppliers/domain/supplier_rules.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane {

QFuture<void> AddInvoiceItemUsecase::call(const NewInvoiceItem& input) const {
  InvoiceItem item;
  try {
    const QString description = supplierRules::checkItemDescription(input.description);
    supplierRules::checkItemFigures(input.quantity, input.unitPrice);
    // The clock is read once, so both timestamps are equal.
    const QDateTime now = m_clock.now();
    item = InvoiceItem{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                       .invoiceId = input.invoiceId,
                       .description = description,
                       .quantity = input.quantity,
                       .unitPrice = input.unitPrice,
                       .createdAt = now,
                       .updatedAt = now};
  } catch (const SupplierValidationException& refused) {
    // A refused entry becomes a failed future, so the caller handles it like a failed write, and
    // the repository is not reached.
    return failedFuture<void>(refused);
  }
  return m_repository.addInvoiceItem(item);
}

}  // namespace korvane
