#pragma once

// The mappings of statements and their items: from the stored rows, to the
// partial rows of an insert and an update, and to the JSON payloads queued
// in the outbox.

#include <QString>

#include "core/database/tables/statement_items_table.h"
#include "core/database/tables/statements_table.h"
#include "features/statements/domain/statement.h"

namespace korvane {

class StatementModel {
 public:
  // The title, the periods and the sync columns are not carried.
  static Statement fromRow(const StatementRow& row);
  // An unknown entry type reads as expense.
  static StatementItem itemFromRow(const StatementItemRow& row);

  // Title "" and both periods at the statement date: no screen uses them.
  static StatementsTableCompanion toInsertCompanion(const Statement& statement);
  // Only date, fee, notes and the update time: the project, the periods and
  // the creation time keep their stored values.
  static StatementsTableCompanion toUpdateCompanion(const Statement& statement);
  static StatementItemsTableCompanion itemToInsertCompanion(const StatementItem& item);
  // The statement, the date and the creation time of an item never change.
  static StatementItemsTableCompanion itemToUpdateCompanion(const StatementItem& item);

  // id, project_id, date, execution_fee_percent (a number), note.
  static QString statementToJson(const Statement& statement);
  // id, statement_id, description, entry_type, amount_usd, amount_syp; no date.
  static QString itemToJson(const StatementItem& item);
};

}  // namespace korvane
