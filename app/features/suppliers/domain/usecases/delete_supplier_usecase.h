#pragma once

// Deletes a supplier (softly). Its invoices, their items and its payments
// stay in the local database.

#include <QFuture>
#include <QString>

#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

class DeleteSupplierUsecase {
 public:
  explicit DeleteSupplierUsecase(const SupplierRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live supplier has the id.
  QFuture<void> call(const QString& supplierId) const { return m_repository.deleteSupplier(supplierId); }

 private:
  const SupplierRepository& m_repository;
};

}  // namespace korvane
