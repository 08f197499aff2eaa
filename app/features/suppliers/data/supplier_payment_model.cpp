/*
 * Translates a supplier payment between its stored row, the companions that insert or edit it and
 * its JSON payload. The functions hold no state; the payment repository calls a companion builder
 * and toJson on the same payment, so the table write and the queued payload describe the same
 * values. Currency is a label in the table and a code in the payload.
 */
#include "features/suppliers/data/supplier_payment_model.h"

#include "core/utils/json_writer.h"
#include "core/utils/value_text.h"

namespace korvane {

SupplierPayment SupplierPaymentModel::fromRow(const SupplierPaymentRow& row) {
  return SupplierPayment{.id = row.id,
                         .supplierId = row.supplierId,
                         .projectId = row.projectId,
                         .invoiceId = row.invoiceId,
                         .amount = row.amount,
                         .currency = AppCurrency::fromLabel(row.currency),
                         .date = row.date,
                         .note = row.note,
                         .createdAt = row.createdAt,
                         .updatedAt = row.updatedAt};
}

SupplierPaymentsTableCompanion SupplierPaymentModel::toInsertCompanion(const SupplierPayment& p) {
  return SupplierPaymentsTableCompanion::insert({.id = p.id,
                                                 .supplierId = p.supplierId,
                                                 .projectId = p.projectId,
                                                 .invoiceId = p.invoiceId,
                                                 .amount = p.amount,
                                                 .currency = p.currency.label(),
                                                 .date = p.date,
                                                 .note = p.note,
                                                 .createdAt = p.createdAt,
                                                 .updatedAt = p.updatedAt});
}

// The id is the only thing in the result that tells which row to edit, as the repository hands
// over nothing but this companion.
SupplierPaymentsTableCompanion SupplierPaymentModel::toUpdateCompanion(const SupplierPayment& p) {
  SupplierPaymentsTableCompanion update;
  update.id = p.id;
  update.amount = p.amount;
  update.currency = p.currency.label();
  update.date = p.date;
  // An empty note is assigned as well, so that removing a note reaches the table instead of
  // leaving the old text.
  update.note = p.note;
  update.updatedAt = p.updatedAt;
  return update;
}

QString SupplierPaymentModel::toJson(const SupplierPayment& p) {
  // invoice_id is taken from the struct on an edit too, although toUpdateCompanion leaves that
  // column alone. The struct must therefore carry the stored invoice id for row and payload to
  // agree.
  return JsonObjectWriter()
      .add(QStringLiteral("id"), p.id)
      .add(QStringLiteral("supplier_id"), p.supplierId)
      .add(QStringLiteral("project_id"), p.projectId)
      .add(QStringLiteral("invoice_id"), p.invoiceId)
      .add(QStringLiteral("amount"), formatPayloadAmount(p.amount))
      .add(QStringLiteral("currency"), p.currency.code())
      .add(QStringLiteral("date"), formatLocalIsoDateTime(p.date))
      .add(QStringLiteral("note"), p.note)
      .toString();
}

}  // namespace korvane
