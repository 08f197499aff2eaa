#pragma once

// The mappings of a workshop payment: from its stored row, to the partial
// rows of an insert and an update, and to the JSON payload queued in the
// outbox.

#include <QString>

#include "core/database/tables/workshop_payments_table.h"
#include "features/workshops/domain/workshop_payment.h"

namespace korvane {

class WorkshopPaymentModel {
 public:
  // A currency label other than the two known ones reads as dollars.
  static WorkshopPayment fromRow(const WorkshopPaymentRow& row);
  // Every column but server_id, is_deleted and version; a missing note is
  // written as NULL.
  static WorkshopPaymentsTableCompanion toInsertCompanion(const WorkshopPayment& payment);
  // id, amount, currency, date, note (NULL when removed) and updated_at only:
  // a payment never moves to another workshop or project.
  static WorkshopPaymentsTableCompanion toUpdateCompanion(const WorkshopPayment& payment);
  // The payload of a "create" or "update": id, workshop_id, project_id,
  // amount (four decimals), currency (wire code), date (local ISO date-time
  // with milliseconds), note (null when none), in that order.
  static QString toJson(const WorkshopPayment& payment);
};

}  // namespace korvane
