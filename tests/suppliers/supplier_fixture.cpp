/*
 * Adds one record through its add use case, waits for the result, and reads the stored row back as
 * a domain record, so a test starts from what the database holds and not from the values it passed
 * in. An invoice is found by the id its use case returns. The other kinds are taken as the last
 * row of their table, which holds while nothing else inserts there in between.
 */
#include "suppliers/supplier_fixture.h"

#include "features/suppliers/data/supplier_model.h"
#include "features/suppliers/data/supplier_payment_model.h"

namespace korvane::test {

Supplier SupplierTest::addedSupplier(const QString& name, const QString& material, const QString& projectId) {
  await(addSupplier().call({.material = material, .name = name, .projectId = projectId}));
  // rows() orders by rowid, so the last row is the one just added. A refused add throws out of
  // await first, so back() is not reached on an empty table.
  return SupplierModel::fromRow(rows<SupplierRow>().back());
}

Invoice SupplierTest::addedInvoice(const QString& supplierId, AppCurrency currency,
                                   std::optional<QString> description) {
  const QString id = await(addInvoice().call({.currency = currency,
                                              .date = noon(2024, 4, 10),
                                              .description = std::move(description),
                                              .projectId = kProject,
                                              .supplierId = supplierId}));
  // A snapshot taken before any item is added; totalOf() reads the total again later.
  return InvoiceModel::fromRow(row<InvoiceRow>(id).value());
}

InvoiceItem SupplierTest::addedItem(const QString& invoiceId, double quantity, double unitPrice,
                                    const QString& description) {
  await(addItem().call(
      {.description = description, .invoiceId = invoiceId, .quantity = quantity, .unitPrice = unitPrice}));
  return InvoiceItemModel::fromRow(rows<InvoiceItemRow>().back());
}

SupplierPayment SupplierTest::addedPayment(const QString& supplierId, double amount, AppCurrency currency) {
  await(addPayment().call({.amount = amount,
                           .currency = currency,
                           .date = noon(2024, 4, 12),
                           .note = std::nullopt,
                           .projectId = kProject,
                           .supplierId = supplierId}));
  return SupplierPaymentModel::fromRow(rows<SupplierPaymentRow>().back());
}

}  // namespace korvane::test
