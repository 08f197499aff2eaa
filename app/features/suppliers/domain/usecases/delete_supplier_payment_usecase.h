#pragma once

// Deletes a supplier payment (softly), without any check.

#include <QFuture>
#include <QString>

#include "features/suppliers/domain/supplier_payment_repository.h"

namespace korvane {

class DeleteSupplierPaymentUsecase {
 public:
  explicit DeleteSupplierPaymentUsecase(const SupplierPaymentRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live payment has the id.
  QFuture<void> call(const QString& paymentId) const { return m_repository.deletePayment(paymentId); }

 private:
  const SupplierPaymentRepository& m_repository;
};

}  // namespace korvane
