/*
 * Translates a conversion between the domain record, the database row and the JSON payload.
 * Reading copies a stored row into the record; writing builds a companion for the table and,
 * separately, the text for the queue. The functions hold no state and check nothing, so amounts
 * and rate pass through as they are.
 */
#include "features/conversions/data/conversion_model.h"

#include "core/utils/json_writer.h"
#include "core/utils/value_text.h"

namespace korvane {

Conversion ConversionModel::fromRow(const ConversionRow& row) {
  return Conversion{.id = row.id,
                    .projectId = row.projectId,
                    .type = ConversionType::fromKey(row.type),
                    .amountUsd = row.amountUsd,
                    .amountSyp = row.amountSyp,
                    .rate = row.rate,
                    .date = row.date,
                    .note = row.note,
                    .createdAt = row.createdAt,
                    .updatedAt = row.updatedAt};
}

ConversionsTableCompanion ConversionModel::toInsertCompanion(const Conversion& c) {
  return ConversionsTableCompanion::insert({.id = c.id,
                                            .projectId = c.projectId,
                                            .type = c.type.key(),
                                            .amountUsd = c.amountUsd,
                                            .amountSyp = c.amountSyp,
                                            .rate = c.rate,
                                            .date = c.date,
                                            .note = c.note,
                                            .createdAt = c.createdAt,
                                            .updatedAt = c.updatedAt});
}

ConversionsTableCompanion ConversionModel::toUpdateCompanion(const Conversion& c) {
  // Starting from the insert means that a column added there is also updated unless it is made
  // absent here.
  ConversionsTableCompanion update = toInsertCompanion(c);
  // Absent is not NULL: the column is left out of the update and keeps its stored value.
  update.projectId = Value<QString>::absent();
  update.createdAt = Value<QDateTime>::absent();
  return update;
}

// One shape serves both create and update, so an update's payload still carries project_id
// although the local row update leaves that column alone. Neither createdAt nor updatedAt is
// included.
QString ConversionModel::toJson(const Conversion& c) {
  return JsonObjectWriter()
      .add(QStringLiteral("id"), c.id)
      .add(QStringLiteral("project_id"), c.projectId)
      .add(QStringLiteral("type"), c.type.key())
      .add(QStringLiteral("amount_usd"), formatPayloadAmount(c.amountUsd))
      .add(QStringLiteral("amount_syp"), formatPayloadAmount(c.amountSyp))
      .add(QStringLiteral("rate"), formatPayloadAmount(c.rate))
      .add(QStringLiteral("date"), formatLocalIsoDateTime(c.date))
      .add(QStringLiteral("note"), c.note)
      .toString();
}

}  // namespace korvane
