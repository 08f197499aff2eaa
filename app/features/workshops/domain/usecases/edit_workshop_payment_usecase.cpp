/*
 * Builds the edited payment on a copy of the stored one, so its ids and creation time carry over,
 * and passes it to the repository only after the checks; a refusal comes back as a failed future.
 */
#include "features/workshops/domain/usecases/edit_workshop_payment_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/workshops/domain/workshop_rules.h"
#include "features/workshops/domain/workshop_validation_exception.h"

namespace korvane {

QFuture<void> EditWorkshopPaymentUsecase::call(const WorkshopPayment& stored,
                                               const WorkshopPaymentChanges& changes) const {
  WorkshopPayment next = stored;
  try {
    workshopRules::checkPayment(changes.amount, changes.date);
    next.amount = changes.amount;
    next.currency = changes.currency;
    next.date = changes.date;
    // A blank note becomes none, so clearing the text removes the note.
    next.note = workshopRules::cleanNote(changes.note);
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
  } catch (const WorkshopValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updatePayment(next);
}

}  // namespace korvane
