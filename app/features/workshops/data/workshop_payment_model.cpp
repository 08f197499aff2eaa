/*
 * Converts a payment between its stored row, the column sets of an insert and an update, and the
 * JSON text queued with a write. The functions keep no state and depend only on their argument.
 * Currency has two text forms here: the table holds its label and the payload its code, so the two
 * must not be swapped.
 */
#include "features/workshops/data/workshop_payment_model.h"

#include "core/utils/json_writer.h"
#include "core/utils/value_text.h"

namespace korvane {

WorkshopPayment WorkshopPaymentModel::fromRow(const WorkshopPaymentRow& row) {
  return WorkshopPayment{.id = row.id,
                         .workshopId = row.workshopId,
                         .projectId = row.projectId,
                         .amount = row.amount,
                         .currency = AppCurrency::fromLabel(row.currency),
                         .date = row.date,
                         .note = row.note,
                         .createdAt = row.createdAt,
                         .updatedAt = row.updatedAt};
}

WorkshopPaymentsTableCompanion WorkshopPaymentModel::toInsertCompanion(const WorkshopPayment& p) {
  return WorkshopPaymentsTableCompanion::insert({.id = p.id,
                                                 .workshopId = p.workshopId,
                                                 .projectId = p.projectId,
                                                 .amount = p.amount,
                                                 .currency = p.currency.label(),
                                                 .date = p.date,
                                                 .note = p.note,
                                                 .createdAt = p.createdAt,
                                                 .updatedAt = p.updatedAt});
}

WorkshopPaymentsTableCompanion WorkshopPaymentModel::toUpdateCompanion(const WorkshopPayment& p) {
  // Starts with nothing set and fills six members. A payment whose workshopId or projectId was
  // altered by the caller therefore raises no error here; the altered value is simply not part of
  // the update.
  WorkshopPaymentsTableCompanion update;
  update.id = p.id;
  update.amount = p.amount;
  // This must be the text that fromRow parses back, because a label it does not know would
  // silently turn the payment into dollars.
  update.currency = p.currency.label();
  update.date = p.date;
  update.note = p.note;
  update.updatedAt = p.updatedAt;
  return update;
}

// The chain of add calls fixes the key order. An amount of 12.5 is written as 12.5000. The
// creation and update times stay out of the payload.
QString WorkshopPaymentModel::toJson(const WorkshopPayment& p) {
  return JsonObjectWriter()
      .add(QStringLiteral("id"), p.id)
      .add(QStringLiteral("workshop_id"), p.workshopId)
      .add(QStringLiteral("project_id"), p.projectId)
      .add(QStringLiteral("amount"), formatPayloadAmount(p.amount))
      .add(QStringLiteral("currency"), p.currency.code())
      .add(QStringLiteral("date"), formatLocalIsoDateTime(p.date))
      .add(QStringLiteral("note"), p.note)
      .toString();
}

}  // namespace korvane
