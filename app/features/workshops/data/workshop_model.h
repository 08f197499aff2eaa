#pragma once

// The mappings of a workshop and of a contract item: from their stored rows,
// to the partial rows of an insert and an update, and to the JSON payload
// queued in the outbox.

#include <QString>

#include "core/database/tables/contract_items_table.h"
#include "core/database/tables/workshops_table.h"
#include "features/workshops/domain/contract_item.h"
#include "features/workshops/domain/workshop.h"

namespace korvane {

class WorkshopModel {
 public:
  static Workshop fromRow(const WorkshopRow& row);
  // Every column but server_id, is_deleted and version, which keep their defaults.
  static WorkshopsTableCompanion toInsertCompanion(const Workshop& workshop);
  // id, name, category and updated_at only: an edit never moves a workshop to
  // another project nor touches its creation time or the columns of sync.
  static WorkshopsTableCompanion toUpdateCompanion(const Workshop& workshop);
  // The payload of a "create" or "update": id, project_id, name, category, in
  // that order, all texts ("" for an empty category).
  static QString toJson(const Workshop& workshop);
};

class ContractItemModel {
 public:
  // A currency label other than the two known ones reads as dollars.
  static ContractItem fromRow(const ContractItemRow& row);
  // Every column but server_id, is_deleted and version; the currency as its label.
  static ContractItemsTableCompanion toInsertCompanion(const ContractItem& item);
  // id, description, unit, unit_price, settled_quantity, currency and
  // updated_at only: never the workshop, the creation time or sync's columns.
  static ContractItemsTableCompanion toUpdateCompanion(const ContractItem& item);
  // The payload of a "create" or "update": id, workshop_id, description, unit,
  // unit_price (four decimals), currency (wire code), settled_quantity (four
  // decimals), in that order, all texts.
  static QString toJson(const ContractItem& item);
};

}  // namespace korvane
