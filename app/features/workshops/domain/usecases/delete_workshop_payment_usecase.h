#pragma once

// Deletes a workshop payment (softly), without any check.

#include <QFuture>
#include <QString>

#include "features/workshops/domain/workshop_payment_repository.h"

namespace korvane {

class DeleteWorkshopPaymentUsecase {
 public:
  explicit DeleteWorkshopPaymentUsecase(const WorkshopPaymentRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live payment has the id.
  QFuture<void> call(const QString& paymentId) const { return m_repository.deletePayment(paymentId); }

 private:
  const WorkshopPaymentRepository& m_repository;
};

}  // namespace korvane
