/*
 * Checks the entered amount, builds a complete payment under a fresh random id and hands it to the
 * repository, returning a refusal as a failed future.
 */
#include "features/payments/domain/usecases/add_funder_payment_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/payments/domain/payment_rules.h"

namespace korvane {

QFuture<void> AddFunderPaymentUsecase::call(const NewFunderPayment& input) const {
  FunderPayment payment;
  try {
    paymentRules::requirePositiveAmount(input.amount);
    // One clock reading serves both times, so a new payment starts with createdAt equal to
    // updatedAt.
    const QDateTime now = m_clock.now();
    payment = FunderPayment{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                            .projectId = input.projectId,
                            .amount = input.amount,
                            .currency = input.currency,
                            .date = input.date,
                            .note = paymentRules::cleanNote(input.note),
                            .createdAt = now,
                            .updatedAt = now};
  } catch (const PaymentValidationException& refused) {
    // Callers meet a refused amount and a failed write the same way, through the future.
    return failedFuture<void>(refused);
  }
  return m_repository.addPayment(payment);
}

}  // namespace korvane
