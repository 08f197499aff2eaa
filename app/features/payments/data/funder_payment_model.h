#pragma once

// The mappings of a funder payment: from its stored row, to the partial rows
// of an insert and an update, and to the JSON payload queued in the outbox.

#include <QString>

#include "core/database/tables/funder_payments_table.h"
#include "features/payments/domain/funder_payment.h"

namespace korvane {

class FunderPaymentModel {
 public:
  // A currency label that is neither "دولار" nor "سوري" reads as USD.
  static FunderPayment fromRow(const FunderPaymentRow& row);
  // Every column but server_id, is_deleted and version, which keep their
  // defaults; no note is written as NULL.
  static FunderPaymentsTableCompanion toInsertCompanion(const FunderPayment& payment);
  // id, amount, currency, date, note and updated_at: an update never moves a
  // payment to another project and never touches the columns owned by sync.
  static FunderPaymentsTableCompanion toUpdateCompanion(const FunderPayment& payment);
  // The payload of a "create" or "update": id, project_id, amount, currency,
  // date, note, in that order.
  static QString toJson(const FunderPayment& payment);
};

}  // namespace korvane
