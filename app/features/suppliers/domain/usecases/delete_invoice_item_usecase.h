#pragma once

// Deletes an invoice line (softly). The invoice whose total is recomputed is
// the one the line's stored row belongs to, so a caller cannot move a total
// onto another invoice.

#include <QFuture>
#include <QString>

#include "features/suppliers/domain/supplier_repository.h"

namespace korvane {

class DeleteInvoiceItemUsecase {
 public:
  explicit DeleteInvoiceItemUsecase(const SupplierRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live item has the id.
  QFuture<void> call(const QString& itemId) const { return m_repository.deleteInvoiceItem(itemId); }

 private:
  const SupplierRepository& m_repository;
};

}  // namespace korvane
