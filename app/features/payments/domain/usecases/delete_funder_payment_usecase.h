#pragma once

// Deletes a funder payment (softly), without any check.

#include <QFuture>
#include <QString>

#include "features/payments/domain/payment_repository.h"

namespace korvane {

class DeleteFunderPaymentUsecase {
 public:
  explicit DeleteFunderPaymentUsecase(const PaymentRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live payment has the id.
  QFuture<void> call(const QString& paymentId) const { return m_repository.deletePayment(paymentId); }

 private:
  const PaymentRepository& m_repository;
};

}  // namespace korvane
