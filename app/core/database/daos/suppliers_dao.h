#pragma once

// Suppliers of a project, their invoices and the invoices' items, and the
// stored invoice total. Writes run inside the caller's transaction, touch one
// table and catch nothing. A soft delete returns the rows it changed: 0 when
// the row is missing or already deleted. Rows that tie on a list's order come
// by creation time, then by insertion order.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/database/tables/invoice_items_table.h"
#include "core/database/tables/invoices_table.h"
#include "core/database/tables/suppliers_table.h"
#include "core/database/tx.h"
#include "core/state/stream.h"

namespace korvane {

class AppDatabase;

class SuppliersDao {
 public:
  explicit SuppliersDao(AppDatabase& db) : m_db(db) {}
  AppDatabase& attachedDatabase() const { return m_db; }

  const SuppliersTable& suppliersTable() const;
  const InvoicesTable& invoicesTable() const;
  const InvoiceItemsTable& invoiceItemsTable() const;

  // Live suppliers of the project, newest created_at first.
  Stream<std::vector<SupplierRow>> watchByProject(const QString& projectId) const;
  // The same rows, in no particular order.
  QFuture<std::vector<SupplierRow>> getByProject(const QString& projectId) const;
  static std::vector<SupplierRow> getByProject(Tx& tx, const QString& projectId);
  // The live supplier with this id; none when missing or deleted.
  Stream<std::optional<SupplierRow>> watchById(const QString& id) const;

  qint64 insertSupplier(Tx& tx, const SuppliersTableCompanion& companion) const;
  int updateSupplier(Tx& tx, const SuppliersTableCompanion& companion) const;
  int softDeleteSupplier(Tx& tx, const QString& id) const;

  // Live invoices of the supplier, newest date first.
  Stream<std::vector<InvoiceRow>> watchInvoices(const QString& supplierId) const;
  // The invoice with this id, also after its soft delete; none when no row has it.
  Stream<std::optional<InvoiceRow>> watchInvoiceById(const QString& id) const;
  // Live invoices of the project's live suppliers (the supplier's project_id
  // decides, not the invoice's); reruns after writes to either table.
  Stream<std::vector<InvoiceRow>> watchInvoicesByProject(const QString& projectId) const;
  QFuture<std::vector<InvoiceRow>> getInvoicesByProject(const QString& projectId) const;
  static std::vector<InvoiceRow> getInvoicesByProject(Tx& tx, const QString& projectId);

  qint64 insertInvoice(Tx& tx, const InvoicesTableCompanion& companion) const;
  int updateInvoice(Tx& tx, const InvoicesTableCompanion& companion) const;
  int softDeleteInvoice(Tx& tx, const QString& id) const;

  // Live items of the invoice, oldest created_at first.
  Stream<std::vector<InvoiceItemRow>> watchInvoiceItems(const QString& invoiceId) const;

  // The live invoice item with this id; none when missing or deleted.
  QFuture<std::optional<InvoiceItemRow>> getInvoiceItemById(const QString& id) const;
  static std::optional<InvoiceItemRow> getInvoiceItemById(Tx& tx, const QString& id);
  qint64 insertInvoiceItem(Tx& tx, const InvoiceItemsTableCompanion& companion) const;
  int updateInvoiceItem(Tx& tx, const InvoiceItemsTableCompanion& companion) const;
  int softDeleteInvoiceItem(Tx& tx, const QString& id) const;

  // Stores the sum of quantity x unit price over the invoice's live items as
  // its total_amount and moves its updated_at forward; nothing else changes
  // and nothing is queued. Called after every item write, in its transaction.
  void recalculateInvoiceTotal(Tx& tx, const QString& invoiceId) const;

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
