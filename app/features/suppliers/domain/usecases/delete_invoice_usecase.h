#pragma once

// Deletes an invoice (softly). Its items stay in the local database.

#include <QFuture>
#include <QString>

#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

class DeleteInvoiceUsecase {
 public:
  explicit DeleteInvoiceUsecase(const SupplierRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live invoice has the id.
  QFuture<void> call(const QString& invoiceId) const { return m_repository.deleteInvoice(invoiceId); }

 private:
  const SupplierRepository& m_repository;
};

}  // namespace korvane
