/*
 * Maps supplier, invoice and invoice item rows to domain records, and pairs each write with a
 * queued sync operation. Reads pass the DAO's streams or query results through the two row mappers
 * below. A write is one transaction lambda: an edit or delete first makes sure its row is there,
 * the row is changed, an item write recomputes its invoice's total, and the operation is enqueued.
 * The enqueue comes last, so a throw from an earlier step leaves nothing queued.
 */
#include "features/suppliers/data/supplier_repository_impl.h"

#include "core/database/daos/dao_support.h"
#include "core/database/missing_record_exception.h"
#include "core/state/stream_map.h"
#include "core/utils/json_writer.h"
#include "features/suppliers/data/supplier_model.h"

namespace korvane {

namespace {

// The element type comes from an unevaluated decltype, so rows.front() is never called and an
// empty vector simply gives an empty result. Row order is kept, so the order the DAO delivers is
// the order the caller sees.
template <typename Model, typename Row>
auto mapRows(const std::vector<Row>& rows) {
  std::vector<decltype(Model::fromRow(rows.front()))> records;
  records.reserve(rows.size());
  for (const auto& row : rows) records.push_back(Model::fromRow(row));
  return records;
}

// An empty optional stays empty, so a missing row reaches the watcher as nullopt and not as a
// default-built record. The *row in the return type is not evaluated either.
template <typename Model, typename Row>
auto mapOptionalRow(const std::optional<Row>& row) -> std::optional<decltype(Model::fromRow(*row))> {
  if (!row) return std::nullopt;
  return Model::fromRow(*row);
}

// A removal is queued with the id alone: for id a1 the payload is an object whose single field,
// id, holds a1.
QString deletePayload(const QString& id) { return JsonObjectWriter().add(QStringLiteral("id"), id).toString(); }

}  // namespace

Stream<std::vector<Supplier>> SupplierRepositoryImpl::watchByProject(const QString& projectId) const {
  return mapStream(m_suppliersDao.watchByProject(projectId), mapRows<SupplierModel, SupplierRow>);
}

Stream<std::optional<Supplier>> SupplierRepositoryImpl::watchById(const QString& id) const {
  return mapStream(m_suppliersDao.watchById(id), mapOptionalRow<SupplierModel, SupplierRow>);
}

// A one-time read, mapped inside the database callback. The DAO query is static, so the lambda
// needs nothing but its own copy of the project id.
QFuture<std::vector<Supplier>> SupplierRepositoryImpl::getByProject(const QString& projectId) const {
  return m_db.run(
      [projectId](Tx& tx) { return mapRows<SupplierModel, SupplierRow>(SuppliersDao::getByProject(tx, projectId)); });
}

QFuture<void> SupplierRepositoryImpl::addSupplier(const Supplier& supplier) const {
  // Local references let the lambda capture the DAOs instead of this, so the work does not depend
  // on the repository object staying alive; the DAOs themselves must last until the transaction
  // has run. The record is captured by value because the caller's reference may end sooner. The
  // other writes follow the same pattern.
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, supplier](Tx& tx) {
    suppliers.insertSupplier(tx, SupplierModel::toInsertCompanion(supplier));
    sync.enqueueOperation(tx, EntityTable::suppliers, supplier.id, OperationType::create,
                          SupplierModel::toJson(supplier));
  });
}

QFuture<void> SupplierRepositoryImpl::updateSupplier(const Supplier& supplier) const {
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, supplier](Tx& tx) {
    // A row deleted here or by a sync since the form opened is gone: its edit
    // fails and queues nothing.
    if (!dao::liveById<SupplierRow>(tx, supplier.id)) throw MissingRecordException();
    // Judges the update by its own result, so an update that changed no row throws before the
    // enqueue below is reached.
    MissingRecordException::requireChanged(suppliers.updateSupplier(tx, SupplierModel::toUpdateCompanion(supplier)));
    sync.enqueueOperation(tx, EntityTable::suppliers, supplier.id, OperationType::update,
                          SupplierModel::toJson(supplier));
  });
}

QFuture<void> SupplierRepositoryImpl::deleteSupplier(const QString& id) const {
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, id](Tx& tx) {
    // No lookup is needed first: the result of the soft delete tells whether a live row was
    // marked. Deleting the same id twice therefore fails the second time and queues no second
    // removal.
    MissingRecordException::requireChanged(suppliers.softDeleteSupplier(tx, id));
    sync.enqueueOperation(tx, EntityTable::suppliers, id, OperationType::remove, deletePayload(id));
  });
}

Stream<std::vector<Invoice>> SupplierRepositoryImpl::watchInvoices(const QString& supplierId) const {
  return mapStream(m_suppliersDao.watchInvoices(supplierId), mapRows<InvoiceModel, InvoiceRow>);
}

Stream<std::optional<Invoice>> SupplierRepositoryImpl::watchInvoiceById(const QString& id) const {
  return mapStream(m_suppliersDao.watchInvoiceById(id), mapOptionalRow<InvoiceModel, InvoiceRow>);
}

QFuture<void> SupplierRepositoryImpl::addInvoice(const Invoice& invoice) const {
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, invoice](Tx& tx) {
    suppliers.insertInvoice(tx, InvoiceModel::toInsertCompanion(invoice));
    sync.enqueueOperation(tx, EntityTable::invoices, invoice.id, OperationType::create, InvoiceModel::toJson(invoice));
  });
}

QFuture<void> SupplierRepositoryImpl::updateInvoice(const Invoice& invoice) const {
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, invoice](Tx& tx) {
    // The live check comes before the write, so an invoice already marked deleted is not edited
    // and no update is queued for it.
    if (!dao::liveById<InvoiceRow>(tx, invoice.id)) throw MissingRecordException();
    MissingRecordException::requireChanged(suppliers.updateInvoice(tx, InvoiceModel::toUpdateCompanion(invoice)));
    sync.enqueueOperation(tx, EntityTable::invoices, invoice.id, OperationType::update, InvoiceModel::toJson(invoice));
  });
}

QFuture<void> SupplierRepositoryImpl::deleteInvoice(const QString& id) const {
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, id](Tx& tx) {
    // Only the invoice's own removal is queued; no operation is written for its items.
    MissingRecordException::requireChanged(suppliers.softDeleteInvoice(tx, id));
    sync.enqueueOperation(tx, EntityTable::invoices, id, OperationType::remove, deletePayload(id));
  });
}

Stream<std::vector<InvoiceItem>> SupplierRepositoryImpl::watchInvoiceItems(const QString& invoiceId) const {
  return mapStream(m_suppliersDao.watchInvoiceItems(invoiceId), mapRows<InvoiceItemModel, InvoiceItemRow>);
}

QFuture<void> SupplierRepositoryImpl::addInvoiceItem(const InvoiceItem& item) const {
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, item](Tx& tx) {
    suppliers.insertInvoiceItem(tx, InvoiceItemModel::toInsertCompanion(item));
    // Must follow the insert so that the new line is counted: an invoice at 40 that gains an item
    // of 3 x 10 is stored at 70. A new item has no earlier row, so the invoice id comes from the
    // record itself.
    suppliers.recalculateInvoiceTotal(tx, item.invoiceId);
    sync.enqueueOperation(tx, EntityTable::invoiceItems, item.id, OperationType::create,
                          InvoiceItemModel::toJson(item));
  });
}

QFuture<void> SupplierRepositoryImpl::updateInvoiceItem(const InvoiceItem& item) const {
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, item](Tx& tx) {
    // Only a live item is edited, and the total recomputed is that of the
    // invoice its own row names, whatever the record being written says.
    const auto stored = SuppliersDao::getInvoiceItemById(tx, item.id);
    if (!stored) throw MissingRecordException();
    MissingRecordException::requireChanged(suppliers.updateInvoiceItem(tx, InvoiceItemModel::toUpdateCompanion(item)));
    // Runs after the update so that the sum uses the new figures: raising an item from 3 x 10 to 5
    // x 10 takes a total of 70 to 90.
    suppliers.recalculateInvoiceTotal(tx, stored->invoiceId);
    sync.enqueueOperation(tx, EntityTable::invoiceItems, item.id, OperationType::update,
                          InvoiceItemModel::toJson(item));
  });
}

QFuture<void> SupplierRepositoryImpl::deleteInvoiceItem(const QString& itemId) const {
  const SuppliersDao& suppliers = m_suppliersDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&suppliers, &sync, itemId](Tx& tx) {
    // The total to recompute is that of the invoice the item's own row names,
    // never one a caller passes along.
    const auto stored = SuppliersDao::getInvoiceItemById(tx, itemId);
    if (!stored) throw MissingRecordException();
    MissingRecordException::requireChanged(suppliers.softDeleteInvoiceItem(tx, itemId));
    // Runs after the item is marked so that the sum leaves it out: a total of 70 without its 3 x
    // 10 line becomes 40.
    suppliers.recalculateInvoiceTotal(tx, stored->invoiceId);
    sync.enqueueOperation(tx, EntityTable::invoiceItems, itemId, OperationType::remove, deletePayload(itemId));
  });
}

}  // namespace korvane
