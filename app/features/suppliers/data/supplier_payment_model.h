#pragma once

// The mappings of a supplier payment: from its stored row, to the partial
// rows of an insert and an update, and to the JSON payload queued in the
// outbox.

#include <QString>

#include "core/database/tables/supplier_payments_table.h"
#include "features/suppliers/domain/supplier_payment.h"

namespace korvane {

class SupplierPaymentModel {
 public:
  // A currency label other than the two known ones reads as dollars.
  static SupplierPayment fromRow(const SupplierPaymentRow& row);
  // Every column but server_id, is_deleted and version; a missing invoice id
  // or note is written as NULL.
  static SupplierPaymentsTableCompanion toInsertCompanion(const SupplierPayment& payment);
  // id, amount, currency, date, note (NULL when removed) and updated_at only:
  // a payment never moves to another supplier or project, and an edit never
  // writes the invoice id.
  static SupplierPaymentsTableCompanion toUpdateCompanion(const SupplierPayment& payment);
  // The payload of a "create" or "update": id, supplier_id, project_id,
  // invoice_id (null when none), amount (four decimals), currency (wire
  // code), date (local ISO date-time with milliseconds), note (null when
  // none), in that order.
  static QString toJson(const SupplierPayment& payment);
};

}  // namespace korvane
