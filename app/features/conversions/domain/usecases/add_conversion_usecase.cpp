/*
 * Checks the entered figures, then builds the complete conversion and passes it to the repository,
 * whose future is returned as it is.
 */
#include "features/conversions/domain/usecases/add_conversion_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/conversions/domain/conversion_rules.h"

namespace korvane {

QFuture<void> AddConversionUsecase::call(const NewConversion& input) const {
  Conversion conversion;
  try {
    conversionRules::requirePositive(input.rate, input.amountUsd, input.amountSyp);
    // One reading of the clock serves both times, so a new conversion starts with createdAt equal
    // to updatedAt.
    const QDateTime now = m_clock.now();
    conversion = Conversion{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                            .projectId = input.projectId,
                            .type = input.type,
                            .amountUsd = input.amountUsd,
                            .amountSyp = input.amountSyp,
                            .rate = input.rate,
                            .date = input.date,
                            .createdAt = now,
                            .updatedAt = now};
  } catch (const ConversionValidationException& refused) {
    // The refusal is delivered through the future, so callers meet it where a failed write would
    // also appear.
    return failedFuture<void>(refused);
  }
  return m_repository.addConversion(conversion);
}

}  // namespace korvane
