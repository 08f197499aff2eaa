/*
 * Translates statements and items between table rows, domain records and outbox JSON, without
 * holding any state. Reads go from row to record. A write goes from one record to both a companion
 * for the table and a JSON payload for the queue, so the two describe the same change. Insert
 * companions are filled in one call, while update companions start empty and receive only the
 * columns an edit may touch; a new column therefore needs a decision in both.
 */
#include "features/statements/data/statement_model.h"

#include "core/utils/json_writer.h"
#include "core/utils/value_text.h"

namespace korvane {

// Values are copied as stored; the 0 to 100 range of the fee is not checked again on reading.
Statement StatementModel::fromRow(const StatementRow& row) {
  return Statement{.id = row.id,
                   .projectId = row.projectId,
                   .date = row.date,
                   .executionFeePercent = row.executionFeePercent,
                   .note = row.notes,
                   .createdAt = row.createdAt,
                   .updatedAt = row.updatedAt};
}

StatementItem StatementModel::itemFromRow(const StatementItemRow& row) {
  return StatementItem{.id = row.id,
                       .statementId = row.statementId,
                       .description = row.description,
                       .entryType = StatementEntryType::fromKey(row.entryType),
                       .amountUsd = row.amountUsd,
                       .amountSyp = row.amountSyp,
                       .date = row.date,
                       .createdAt = row.createdAt,
                       .updatedAt = row.updatedAt};
}

// The record has no title or periods, so the insert supplies them here; no update touches them
// later.
StatementsTableCompanion StatementModel::toInsertCompanion(const Statement& s) {
  return StatementsTableCompanion::insert({.id = s.id,
                                           .projectId = s.projectId,
                                           .title = QString(),
                                           .date = s.date,
                                           .periodFrom = s.date,
                                           .periodTo = s.date,
                                           .executionFeePercent = s.executionFeePercent,
                                           .notes = s.note,
                                           .createdAt = s.createdAt,
                                           .updatedAt = s.updatedAt});
}

// The fields left unset are the ones that keep their stored values, so assigning another one here
// would let an edit overwrite it.
StatementsTableCompanion StatementModel::toUpdateCompanion(const Statement& s) {
  StatementsTableCompanion update;
  update.id = s.id;
  // Only the date moves: a statement created for 1 March and then changed to 5 March keeps both
  // periods at 1 March.
  update.date = s.date;
  update.executionFeePercent = s.executionFeePercent;
  update.notes = s.note;
  // The time comes from the record and is not taken from the clock here, so the caller must set it
  // before saving.
  update.updatedAt = s.updatedAt;
  return update;
}

StatementItemsTableCompanion StatementModel::itemToInsertCompanion(const StatementItem& i) {
  return StatementItemsTableCompanion::insert({.id = i.id,
                                               .statementId = i.statementId,
                                               .description = i.description,
                                               .entryType = i.entryType.key(),
                                               .amountUsd = i.amountUsd,
                                               .amountSyp = i.amountSyp,
                                               .date = i.date,
                                               .createdAt = i.createdAt,
                                               .updatedAt = i.updatedAt});
}

StatementItemsTableCompanion StatementModel::itemToUpdateCompanion(const StatementItem& i) {
  StatementItemsTableCompanion update;
  update.id = i.id;
  update.description = i.description;
  // An entry type that was unknown when read has already become expense, so saving any edit of
  // that item stores "expense" over the old text.
  update.entryType = i.entryType.key();
  update.amountUsd = i.amountUsd;
  update.amountSyp = i.amountSyp;
  update.updatedAt = i.updatedAt;
  return update;
}

// Creates and updates queue this same payload, so an update also sends project_id although the
// local update leaves that column alone. The creation and update times are not sent.
QString StatementModel::statementToJson(const Statement& s) {
  return JsonObjectWriter()
      .add(QStringLiteral("id"), s.id)
      .add(QStringLiteral("project_id"), s.projectId)
      .add(QStringLiteral("date"), formatLocalIsoDateTime(s.date))
      .add(QStringLiteral("execution_fee_percent"), s.executionFeePercent)
      .add(QStringLiteral("note"), s.note)
      .toString();
}

// Both amounts pass through formatPayloadAmount, while the fee of a statement is written as a
// plain number.
QString StatementModel::itemToJson(const StatementItem& i) {
  return JsonObjectWriter()
      .add(QStringLiteral("id"), i.id)
      .add(QStringLiteral("statement_id"), i.statementId)
      .add(QStringLiteral("description"), i.description)
      .add(QStringLiteral("entry_type"), i.entryType.key())
      .add(QStringLiteral("amount_usd"), formatPayloadAmount(i.amountUsd))
      .add(QStringLiteral("amount_syp"), formatPayloadAmount(i.amountSyp))
      .toString();
}

}  // namespace korvane
