/*
 * Copies the stored conversion, overwrites the editable fields once the figures pass the check,
 * and sends the whole record to the repository.
 */
#include "features/conversions/domain/usecases/edit_conversion_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/conversions/domain/conversion_rules.h"

namespace korvane {

QFuture<void> EditConversionUsecase::call(const Conversion& stored, const ConversionChanges& changes) const {
  Conversion next = stored;
  try {
    conversionRules::requirePositive(changes.rate, changes.amountUsd, changes.amountSyp);
    next.type = changes.type;
    next.amountUsd = changes.amountUsd;
    next.amountSyp = changes.amountSyp;
    next.rate = changes.rate;
    next.date = changes.date;
    // Takes the stored time as well as the clock, since the clock alone could read earlier than
    // the last update.
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
  } catch (const ConversionValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updateConversion(next);
}

}  // namespace korvane
