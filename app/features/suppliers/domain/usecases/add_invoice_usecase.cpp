/*
 * Checks the date, builds an invoice with a fresh id and an empty total, stores it and answers
 * with that id.
 */
#include "features/suppliers/domain/usecases/add_invoice_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/suppliers/domain/supplier_rules.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane {

QFuture<QString> AddInvoiceUsecase::call(const NewInvoice& input) const {
  Invoice invoice;
  try {
    // Runs before the id and timestamps are made, so a date outside the range ends the call at
    // once.
    supplierRules::checkInvoiceDate(input.date);
    const QDateTime now = m_clock.now();
    // The total starts at 0 because a new invoice has no items; item writes recompute it later. A
    // blank description is stored as none.
    invoice = Invoice{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                      .supplierId = input.supplierId,
                      .projectId = input.projectId,
                      .date = input.date,
                      .currency = input.currency,
                      .totalAmount = 0,
                      .description = supplierRules::cleanOptionalText(input.description),
                      .createdAt = now,
                      .updatedAt = now};
  } catch (const SupplierValidationException& refused) {
    return failedFuture<QString>(refused);
  }
  // A failed add fails the result with the same exception; the id comes only after the commit.
  return m_repository.addInvoice(invoice).then([id = invoice.id] { return id; });
}

}  // namespace korvane
