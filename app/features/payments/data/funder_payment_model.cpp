/*
 * Converts a funder payment between its stored row, the partial rows written back and the JSON
 * text queued for sending. The update row is made from the insert row by taking columns out, so a
 * column added to the insert is also updated unless it is removed there. The row holds the
 * currency's label while the JSON holds its code, so the two forms cannot stand in for each other.
 */
#include "features/payments/data/funder_payment_model.h"

#include "core/utils/json_writer.h"
#include "core/utils/value_text.h"

namespace korvane {

FunderPayment FunderPaymentModel::fromRow(const FunderPaymentRow& row) {
  return FunderPayment{.id = row.id,
                       .projectId = row.projectId,
                       .amount = row.amount,
                       .currency = AppCurrency::fromLabel(row.currency),
                       .date = row.date,
                       .note = row.note,
                       .createdAt = row.createdAt,
                       .updatedAt = row.updatedAt};
}

FunderPaymentsTableCompanion FunderPaymentModel::toInsertCompanion(const FunderPayment& p) {
  return FunderPaymentsTableCompanion::insert({.id = p.id,
                                               .projectId = p.projectId,
                                               .amount = p.amount,
                                               .currency = p.currency.label(),
                                               .date = p.date,
                                               .note = p.note,
                                               .createdAt = p.createdAt,
                                               .updatedAt = p.updatedAt});
}

FunderPaymentsTableCompanion FunderPaymentModel::toUpdateCompanion(const FunderPayment& p) {
  FunderPaymentsTableCompanion update = toInsertCompanion(p);
  // Absent leaves the column out of the write, which differs from writing NULL. The note stays
  // present, so an edit that blanks it stores NULL and clears the old text.
  update.projectId = Value<QString>::absent();
  update.createdAt = Value<QDateTime>::absent();
  return update;
}

QString FunderPaymentModel::toJson(const FunderPayment& p) {
  // The creation and update times are left out of the payload, so a change to them alone gives the
  // same JSON.
  return JsonObjectWriter()
      .add(QStringLiteral("id"), p.id)
      .add(QStringLiteral("project_id"), p.projectId)
      .add(QStringLiteral("amount"), formatPayloadAmount(p.amount))
      .add(QStringLiteral("currency"), p.currency.code())
      .add(QStringLiteral("date"), formatLocalIsoDateTime(p.date))
      .add(QStringLiteral("note"), p.note)
      .toString();
}

}  // namespace korvane
