/*
 * Reads and writes suppliers, their invoices and the items of those invoices. Each level points to
 * its parent by id and has its own is_deleted flag, and a soft delete flags one row without going
 * down to its children. An invoice also stores a total derived from its items. Item writes do not
 * refresh it, so after changing items the caller runs recalculateInvoiceTotal in the same
 * transaction to keep the two in step.
 */
#include "core/database/daos/suppliers_dao.h"

#include <QDateTime>

#include "core/database/daos/dao_support.h"

namespace korvane {

namespace {

// Keeps the live list and the one-shot read on one filter; they differ only in whether the rows
// are sorted.
std::vector<SupplierRow> liveSuppliersByProject(Tx& tx, const QString& projectId, bool ordered) {
  if (ordered) {
    return tx.select<SupplierRow>(
        "SELECT * FROM \"suppliers\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"created_at\" DESC, "
        "\"rowid\" DESC",
        projectId);
  }
  // The order here is up to SQLite, so callers must not rely on it.
  return tx.select<SupplierRow>("SELECT * FROM \"suppliers\" WHERE \"project_id\" = ? AND \"is_deleted\" = 0",
                                projectId);
}

}  // namespace

const SuppliersTable& SuppliersDao::suppliersTable() const { return m_db.suppliersTable(); }
const InvoicesTable& SuppliersDao::invoicesTable() const { return m_db.invoicesTable(); }
const InvoiceItemsTable& SuppliersDao::invoiceItemsTable() const { return m_db.invoiceItemsTable(); }

Stream<std::vector<SupplierRow>> SuppliersDao::watchByProject(const QString& projectId) const {
  return dao::watch(m_db, {TableId::suppliers},
                    [projectId](Tx& tx) { return liveSuppliersByProject(tx, projectId, true); });
}

QFuture<std::vector<SupplierRow>> SuppliersDao::getByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getByProject(tx, projectId); });
}

std::vector<SupplierRow> SuppliersDao::getByProject(Tx& tx, const QString& projectId) {
  return liveSuppliersByProject(tx, projectId, false);
}

Stream<std::optional<SupplierRow>> SuppliersDao::watchById(const QString& id) const {
  return dao::watch(m_db, {TableId::suppliers}, [id](Tx& tx) {
    // A soft-deleted supplier gives an empty optional, unlike watchInvoiceById, which still
    // delivers a deleted invoice.
    return tx.selectOne<SupplierRow>("SELECT * FROM \"suppliers\" WHERE \"id\" = ? AND \"is_deleted\" = 0", id);
  });
}

qint64 SuppliersDao::insertSupplier(Tx& tx, const SuppliersTableCompanion& companion) const {
  return tx.insert(companion);
}

int SuppliersDao::updateSupplier(Tx& tx, const SuppliersTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int SuppliersDao::softDeleteSupplier(Tx& tx, const QString& id) const {
  // Invoices of the supplier keep their own flag. getInvoicesByProject hides them through its
  // join, but watchInvoices still lists them for this supplier id.
  return dao::softDelete<SuppliersTableCompanion>(tx, id);
}

Stream<std::vector<InvoiceRow>> SuppliersDao::watchInvoices(const QString& supplierId) const {
  return dao::watch(m_db, {TableId::invoices}, [supplierId](Tx& tx) {
    return tx.select<InvoiceRow>(
        "SELECT * FROM \"invoices\" WHERE \"supplier_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"date\" DESC, "
        "\"created_at\" DESC, \"rowid\" DESC",
        supplierId);
  });
}

Stream<std::optional<InvoiceRow>> SuppliersDao::watchInvoiceById(const QString& id) const {
  return dao::watch(m_db, {TableId::invoices}, [id](Tx& tx) {
    // Has no is_deleted filter, so listeners must check the flag on the row themselves.
    return tx.selectOne<InvoiceRow>("SELECT * FROM \"invoices\" WHERE \"id\" = ?", id);
  });
}

Stream<std::vector<InvoiceRow>> SuppliersDao::watchInvoicesByProject(const QString& projectId) const {
  // suppliers is watched as well, because deleting a supplier removes its invoices from this
  // result without writing to invoices.
  return dao::watch(m_db, {TableId::invoices, TableId::suppliers},
                    [projectId](Tx& tx) { return getInvoicesByProject(tx, projectId); });
}

QFuture<std::vector<InvoiceRow>> SuppliersDao::getInvoicesByProject(const QString& projectId) const {
  return dao::read(m_db, [projectId](Tx& tx) { return getInvoicesByProject(tx, projectId); });
}

std::vector<InvoiceRow> SuppliersDao::getInvoicesByProject(Tx& tx, const QString& projectId) {
  // The project is matched through the supplier, and invoices of a missing or deleted supplier are
  // left out. The rows come unordered.
  return tx.select<InvoiceRow>(
      "SELECT \"i\".* FROM \"invoices\" AS \"i\" JOIN \"suppliers\" AS \"s\" ON \"s\".\"id\" = \"i\".\"supplier_id\""
      " WHERE \"i\".\"is_deleted\" = 0 AND \"s\".\"project_id\" = ? AND \"s\".\"is_deleted\" = 0",
      projectId);
}

qint64 SuppliersDao::insertInvoice(Tx& tx, const InvoicesTableCompanion& companion) const {
  return tx.insert(companion);
}

int SuppliersDao::updateInvoice(Tx& tx, const InvoicesTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int SuppliersDao::softDeleteInvoice(Tx& tx, const QString& id) const {
  return dao::softDelete<InvoicesTableCompanion>(tx, id);
}

Stream<std::vector<InvoiceItemRow>> SuppliersDao::watchInvoiceItems(const QString& invoiceId) const {
  return dao::watch(m_db, {TableId::invoiceItems}, [invoiceId](Tx& tx) {
    // Lists items in the order they were created, with rowid deciding between equal times.
    return tx.select<InvoiceItemRow>(
        "SELECT * FROM \"invoice_items\" WHERE \"invoice_id\" = ? AND \"is_deleted\" = 0 ORDER BY \"created_at\" ASC, "
        "\"rowid\" ASC",
        invoiceId);
  });
}

QFuture<std::optional<InvoiceItemRow>> SuppliersDao::getInvoiceItemById(const QString& id) const {
  return dao::read(m_db, [id](Tx& tx) { return getInvoiceItemById(tx, id); });
}

std::optional<InvoiceItemRow> SuppliersDao::getInvoiceItemById(Tx& tx, const QString& id) {
  return dao::liveById<InvoiceItemRow>(tx, id);
}

qint64 SuppliersDao::insertInvoiceItem(Tx& tx, const InvoiceItemsTableCompanion& companion) const {
  // Leaves the invoice's stored total as it was; the same holds for the update and soft delete of
  // an item below.
  return tx.insert(companion);
}

int SuppliersDao::updateInvoiceItem(Tx& tx, const InvoiceItemsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int SuppliersDao::softDeleteInvoiceItem(Tx& tx, const QString& id) const {
  return dao::softDelete<InvoiceItemsTableCompanion>(tx, id);
}

// Rebuilds the total from all live items instead of adjusting the stored one, so running it twice
// gives the same total. It has to come after the item writes, in their transaction, so that it
// reads the new rows and commits with them.
void SuppliersDao::recalculateInvoiceTotal(Tx& tx, const QString& invoiceId) const {
  const auto items = tx.select<InvoiceItemRow>(
      "SELECT * FROM \"invoice_items\" WHERE \"invoice_id\" = ? AND \"is_deleted\" = 0", invoiceId);
  double total = 0.0;
  // Items of 2 at 3.5 and 4 at 1.25 give 7 + 5 = 12. With no live items the total stays 0.0, which
  // is still written. The sum is a double and is not rounded here.
  for (const auto& item : items) total += item.quantity * item.unitPrice;

  // Read only for its stored update time, from which nextUpdatedAt derives the new one. The query
  // also finds a soft-deleted invoice, whose total is then refreshed too. With no such row, the
  // current clock time is used as the base.
  const auto invoice = tx.selectOne<InvoiceRow>("SELECT * FROM \"invoices\" WHERE \"id\" = ?", invoiceId);
  InvoicesTableCompanion change;
  change.totalAmount = total;
  change.updatedAt = nextUpdatedAt(invoice ? invoice->updatedAt : systemClock().now());
  tx.updateById(invoiceId, change);
}

}  // namespace korvane
