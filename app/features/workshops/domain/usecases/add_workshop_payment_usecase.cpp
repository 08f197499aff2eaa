/*
 * Checks a new payment's amount and date, builds the full record and passes it to the repository.
 * A validation refusal becomes a failed future, so callers handle it the same way as a failed
 * write.
 */
#include "features/workshops/domain/usecases/add_workshop_payment_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/workshops/domain/workshop_rules.h"
#include "features/workshops/domain/workshop_validation_exception.h"

namespace korvane {

QFuture<void> AddWorkshopPaymentUsecase::call(const NewWorkshopPayment& input) const {
  WorkshopPayment payment;
  try {
    workshopRules::checkPayment(input.amount, input.date);
    // Read once so that createdAt and updatedAt are exactly equal on a new payment.
    const QDateTime now = m_clock.now();
    payment = WorkshopPayment{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                              .workshopId = input.workshopId,
                              .projectId = input.projectId,
                              .amount = input.amount,
                              .currency = input.currency,
                              .date = input.date,
                              .note = workshopRules::cleanNote(input.note),
                              .createdAt = now,
                              .updatedAt = now};
  } catch (const WorkshopValidationException& refused) {
    return failedFuture<void>(refused);
  }
  // Outside the try block: only refusals raised while checking and building are converted here.
  return m_repository.addPayment(payment);
}

}  // namespace korvane
