#pragma once

// How the supplier use cases and providers read and write suppliers, their
// invoices and the invoices' items. Every write is one local transaction: the
// row and its outbox entry together; an item write also stores its invoice's
// new total in that transaction, without an outbox entry for the invoice.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/state/stream.h"
#include "features/suppliers/domain/invoice.h"
#include "features/suppliers/domain/invoice_item.h"
#include "features/suppliers/domain/supplier.h"

namespace korvane {

class SupplierRepository {
 public:
  virtual ~SupplierRepository() = default;

  // The project's live suppliers, newest first; emits again after every committed change.
  virtual Stream<std::vector<Supplier>> watchByProject(const QString& projectId) const = 0;
  // The live supplier with this id; none when it is missing or deleted.
  virtual Stream<std::optional<Supplier>> watchById(const QString& id) const = 0;
  // The project's live suppliers once, in no particular order.
  virtual QFuture<std::vector<Supplier>> getByProject(const QString& projectId) const = 0;

  virtual QFuture<void> addSupplier(const Supplier& supplier) const = 0;
  // Fails with MissingRecordException when no live row has the supplier's id.
  virtual QFuture<void> updateSupplier(const Supplier& supplier) const = 0;
  // Marks the supplier alone; its invoices, items and payments stay as they
  // are. Fails with MissingRecordException when no live row has the id.
  virtual QFuture<void> deleteSupplier(const QString& id) const = 0;

  // The supplier's live invoices, latest date first.
  virtual Stream<std::vector<Invoice>> watchInvoices(const QString& supplierId) const = 0;
  // The invoice with this id, also once deleted; none while no row has it.
  virtual Stream<std::optional<Invoice>> watchInvoiceById(const QString& id) const = 0;

  virtual QFuture<void> addInvoice(const Invoice& invoice) const = 0;
  // Writes date, currency and description only, never the stored total.
  // Fails with MissingRecordException when no live row has the invoice's id.
  virtual QFuture<void> updateInvoice(const Invoice& invoice) const = 0;
  // Marks the invoice alone; its items stay. Fails with
  // MissingRecordException when no live row has the id.
  virtual QFuture<void> deleteInvoice(const QString& id) const = 0;

  // The invoice's live items, oldest first.
  virtual Stream<std::vector<InvoiceItem>> watchInvoiceItems(const QString& invoiceId) const = 0;

  virtual QFuture<void> addInvoiceItem(const InvoiceItem& item) const = 0;
  // Fails with MissingRecordException when no live row has the item's id. The
  // total recomputed is that of the invoice the stored row belongs to.
  virtual QFuture<void> updateInvoiceItem(const InvoiceItem& item) const = 0;
  // The invoice whose total is recomputed is the one the item's row names.
  // Fails with MissingRecordException when no live row has the id.
  virtual QFuture<void> deleteInvoiceItem(const QString& itemId) const = 0;
};

}  // namespace korvane
