/*
 * Translates suppliers, invoices and invoice items between the domain structs, the companions used
 * for table writes and the JSON text of the payloads. Each function builds a fresh value from its
 * argument alone, so there is no shared state and no required order of calls. An insert names its
 * columns in one aggregate, while an update starts from an empty companion and assigns only what
 * an edit may change. A new editable field therefore has to be added to the row mapping, both
 * companions and the JSON, since each one lists its fields by hand.
 */
#include "features/suppliers/data/supplier_model.h"

#include "core/utils/json_writer.h"
#include "core/utils/value_text.h"

namespace korvane {

Supplier SupplierModel::fromRow(const SupplierRow& row) {
  // Designated initializers must follow the order in which the struct declares its members. A
  // member left out here still compiles and silently takes its default, so a new column has to be
  // added by hand.
  return Supplier{.id = row.id,
                  .projectId = row.projectId,
                  .name = row.name,
                  .material = row.material,
                  .createdAt = row.createdAt,
                  .updatedAt = row.updatedAt};
}

SuppliersTableCompanion SupplierModel::toInsertCompanion(const Supplier& s) {
  return SuppliersTableCompanion::insert({.id = s.id,
                                          .projectId = s.projectId,
                                          .name = s.name,
                                          .material = s.material,
                                          .createdAt = s.createdAt,
                                          .updatedAt = s.updatedAt});
}

SuppliersTableCompanion SupplierModel::toUpdateCompanion(const Supplier& s) {
  // The companion starts with nothing assigned, and a column that is not assigned below is not
  // part of the edit. Adding a line here widens what an edit may overwrite.
  SuppliersTableCompanion update;
  update.id = s.id;
  update.name = s.name;
  update.material = s.material;
  update.updatedAt = s.updatedAt;
  return update;
}

QString SupplierModel::toJson(const Supplier& s) {
  // This is a snapshot of the whole struct, not a list of changes: project_id goes out on an edit
  // too, although toUpdateCompanion never writes it. The two timestamps stay out of the payload.
  return JsonObjectWriter()
      .add(QStringLiteral("id"), s.id)
      .add(QStringLiteral("project_id"), s.projectId)
      .add(QStringLiteral("name"), s.name)
      .add(QStringLiteral("material"), s.material)
      .toString();
}

Invoice InvoiceModel::fromRow(const InvoiceRow& row) {
  // The table holds the currency as its label, so fromLabel here has to stay paired with the
  // label() calls in both companions. The payload uses code() instead, and the two texts must not
  // be swapped.
  return Invoice{.id = row.id,
                 .supplierId = row.supplierId,
                 .projectId = row.projectId,
                 .date = row.date,
                 .currency = AppCurrency::fromLabel(row.currency),
                 .totalAmount = row.totalAmount,
                 .description = row.description,
                 .createdAt = row.createdAt,
                 .updatedAt = row.updatedAt};
}

InvoicesTableCompanion InvoiceModel::toInsertCompanion(const Invoice& i) {
  return InvoicesTableCompanion::insert({.id = i.id,
                                         .supplierId = i.supplierId,
                                         .projectId = i.projectId,
                                         .description = i.description,
                                         .date = i.date,
                                         .currency = i.currency.label(),
                                         .totalAmount = i.totalAmount,
                                         .createdAt = i.createdAt,
                                         .updatedAt = i.updatedAt});
}

InvoicesTableCompanion InvoiceModel::toUpdateCompanion(const Invoice& i) {
  InvoicesTableCompanion update;
  update.id = i.id;
  // Assigned even when the invoice has no description, because an empty optional is how an edit
  // clears the old text. Skipping the assignment in that case would leave the column out of the
  // edit.
  update.description = i.description;
  update.date = i.date;
  // The total is deliberately absent from these assignments: a form may hold an invoice loaded
  // before its items changed, and its old totalAmount must not replace the current one.
  update.currency = i.currency.label();
  update.updatedAt = i.updatedAt;
  return update;
}

QString InvoiceModel::toJson(const Invoice& i) {
  // The total comes from the struct passed in and is not read back from the table, so the caller
  // decides how recent the reported amount is.
  return JsonObjectWriter()
      .add(QStringLiteral("id"), i.id)
      .add(QStringLiteral("supplier_id"), i.supplierId)
      .add(QStringLiteral("project_id"), i.projectId)
      .add(QStringLiteral("date"), formatLocalIsoDateTime(i.date))
      .add(QStringLiteral("currency"), i.currency.code())
      .add(QStringLiteral("total_amount"), formatPayloadAmount(i.totalAmount))
      .add(QStringLiteral("description"), i.description)
      .toString();
}

InvoiceItem InvoiceItemModel::fromRow(const InvoiceItemRow& row) {
  return InvoiceItem{.id = row.id,
                     .invoiceId = row.invoiceId,
                     .description = row.description,
                     .quantity = row.quantity,
                     .unitPrice = row.unitPrice,
                     .createdAt = row.createdAt,
                     .updatedAt = row.updatedAt};
}

InvoiceItemsTableCompanion InvoiceItemModel::toInsertCompanion(const InvoiceItem& item) {
  return InvoiceItemsTableCompanion::insert({.id = item.id,
                                             .invoiceId = item.invoiceId,
                                             .description = item.description,
                                             .quantity = item.quantity,
                                             .unitPrice = item.unitPrice,
                                             .createdAt = item.createdAt,
                                             .updatedAt = item.updatedAt});
}

InvoiceItemsTableCompanion InvoiceItemModel::toUpdateCompanion(const InvoiceItem& item) {
  // Since invoiceId is not assigned, an edit leaves the item under its current invoice, even if
  // the struct names another one.
  InvoiceItemsTableCompanion update;
  update.id = item.id;
  update.description = item.description;
  update.quantity = item.quantity;
  update.unitPrice = item.unitPrice;
  update.updatedAt = item.updatedAt;
  return update;
}

QString InvoiceItemModel::toJson(const InvoiceItem& item) {
  // Quantity and unit price go out as two separate amounts, both through the same formatter, and
  // no line total is sent with them.
  return JsonObjectWriter()
      .add(QStringLiteral("id"), item.id)
      .add(QStringLiteral("invoice_id"), item.invoiceId)
      .add(QStringLiteral("description"), item.description)
      .add(QStringLiteral("quantity"), formatPayloadAmount(item.quantity))
      .add(QStringLiteral("unit_price"), formatPayloadAmount(item.unitPrice))
      .toString();
}

}  // namespace korvane
