/*
 * Lays the entered changes over a copy of the stored payment and passes the whole record to the
 * repository, so the id, project and creation time carry over.
 */
#include "features/payments/domain/usecases/edit_funder_payment_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/payments/domain/payment_rules.h"

namespace korvane {

QFuture<void> EditFunderPaymentUsecase::call(const FunderPayment& stored, const FunderPaymentChanges& changes) const {
  FunderPayment next = stored;
  try {
    paymentRules::requirePositiveAmount(changes.amount);
    next.amount = changes.amount;
    next.currency = changes.currency;
    next.date = changes.date;
    next.note = paymentRules::cleanNote(changes.note);
    // The stored time is taken into account so that a clock standing still or set back cannot
    // yield an equal or earlier time.
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
  } catch (const PaymentValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updatePayment(next);
}

}  // namespace korvane
