#pragma once

// Suppliers, invoices and invoice items over the local database: the
// suppliers DAO for the rows and the invoice totals, the outbox DAO for the
// queued change, all in one transaction per write.

#include "core/database/app_database.h"
#include "core/database/daos/suppliers_dao.h"
#include "core/database/daos/sync_dao.h"
#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

class SupplierRepositoryImpl final : public SupplierRepository {
 public:
  SupplierRepositoryImpl(AppDatabase& db, SuppliersDao& suppliersDao, SyncDao& syncDao)
      : m_db(db), m_suppliersDao(suppliersDao), m_syncDao(syncDao) {}

  Stream<std::vector<Supplier>> watchByProject(const QString& projectId) const override;
  Stream<std::optional<Supplier>> watchById(const QString& id) const override;
  QFuture<std::vector<Supplier>> getByProject(const QString& projectId) const override;

  QFuture<void> addSupplier(const Supplier& supplier) const override;
  QFuture<void> updateSupplier(const Supplier& supplier) const override;
  QFuture<void> deleteSupplier(const QString& id) const override;

  Stream<std::vector<Invoice>> watchInvoices(const QString& supplierId) const override;
  Stream<std::optional<Invoice>> watchInvoiceById(const QString& id) const override;

  QFuture<void> addInvoice(const Invoice& invoice) const override;
  QFuture<void> updateInvoice(const Invoice& invoice) const override;
  QFuture<void> deleteInvoice(const QString& id) const override;

  Stream<std::vector<InvoiceItem>> watchInvoiceItems(const QString& invoiceId) const override;

  QFuture<void> addInvoiceItem(const InvoiceItem& item) const override;
  QFuture<void> updateInvoiceItem(const InvoiceItem& item) const override;
  QFuture<void> deleteInvoiceItem(const QString& itemId) const override;

 private:
  AppDatabase& m_db;
  SuppliersDao& m_suppliersDao;
  SyncDao& m_syncDao;
};

}  // namespace korvane
