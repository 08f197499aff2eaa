#pragma once

// The mappings of a supplier, an invoice and an invoice item: from their
// stored rows, to the partial rows of an insert and an update, and to the
// JSON payload queued in the outbox.

#include <QString>

#include "core/database/tables/invoice_items_table.h"
#include "core/database/tables/invoices_table.h"
#include "core/database/tables/suppliers_table.h"
#include "features/suppliers/domain/invoice.h"
#include "features/suppliers/domain/invoice_item.h"
#include "features/suppliers/domain/supplier.h"

namespace korvane {

class SupplierModel {
 public:
  static Supplier fromRow(const SupplierRow& row);
  // Every column but server_id, is_deleted and version, which keep their defaults.
  static SuppliersTableCompanion toInsertCompanion(const Supplier& supplier);
  // id, name, material and updated_at only: an edit never moves a supplier
  // to another project nor touches its creation time or the columns of sync.
  static SuppliersTableCompanion toUpdateCompanion(const Supplier& supplier);
  // The payload of a "create" or "update": id, project_id, name, material, in
  // that order, all texts ("" for an empty material).
  static QString toJson(const Supplier& supplier);
};

class InvoiceModel {
 public:
  // A currency label other than the two known ones reads as dollars.
  static Invoice fromRow(const InvoiceRow& row);
  // Every column but server_id, is_deleted and version; the currency as its
  // label; a missing description is written as NULL.
  static InvoicesTableCompanion toInsertCompanion(const Invoice& invoice);
  // id, description (NULL when removed), date, currency and updated_at only:
  // never the supplier, the project, the creation time, sync's columns, nor
  // the total, which the item writes keep.
  static InvoicesTableCompanion toUpdateCompanion(const Invoice& invoice);
  // The payload of a "create" or "update": id, supplier_id, project_id, date
  // (local ISO date-time with milliseconds), currency (wire code),
  // total_amount (four decimals), description (null when none), in that order.
  static QString toJson(const Invoice& invoice);
};

class InvoiceItemModel {
 public:
  static InvoiceItem fromRow(const InvoiceItemRow& row);
  // Every column but server_id, is_deleted and version.
  static InvoiceItemsTableCompanion toInsertCompanion(const InvoiceItem& item);
  // id, description, quantity, unit_price and updated_at only: never the
  // invoice, the creation time or sync's columns.
  static InvoiceItemsTableCompanion toUpdateCompanion(const InvoiceItem& item);
  // The payload of a "create" or "update": id, invoice_id, description,
  // quantity and unit_price (four decimals each), in that order.
  static QString toJson(const InvoiceItem& item);
};

}  // namespace korvane
