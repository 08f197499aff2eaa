#pragma once

// The mappings of a conversion: from its stored row, to the partial rows of
// an insert and an update, and to the JSON payload queued in the outbox.

#include <QString>

#include "core/database/tables/conversions_table.h"
#include "features/conversions/domain/conversion.h"

namespace korvane {

class ConversionModel {
 public:
  // A type text other than "buy_usd" reads as a sale of dollars.
  static Conversion fromRow(const ConversionRow& row);
  // Every column but server_id, is_deleted and version, which keep their
  // defaults; no note is written as NULL.
  static ConversionsTableCompanion toInsertCompanion(const Conversion& conversion);
  // id, type, both amounts, rate, date, note and updated_at: an update never
  // moves a conversion to another project and never touches the columns
  // owned by sync.
  static ConversionsTableCompanion toUpdateCompanion(const Conversion& conversion);
  // The payload of a "create" or "update": id, project_id, type, amount_usd,
  // amount_syp, rate, date, note, in that order.
  static QString toJson(const Conversion& conversion);
};

}  // namespace korvane
