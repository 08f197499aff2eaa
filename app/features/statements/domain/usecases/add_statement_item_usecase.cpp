/*
 * Checks a hand-entered statement line and builds the row to store. The description and both
 * amounts are checked before an id or a time is made; a refusal comes back as a failed future, so
 * a caller handles it like a failed write. Storing is left to the repository.
 */
#include "features/statements/domain/usecases/add_statement_item_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/statements/domain/statement_rules.h"

namespace korvane {

QFuture<void> AddStatementItemUsecase::call(const NewStatementItem& input) const {
  StatementItem item;
  try {
    statementRules::validateStatementItem(input.description);
    statementRules::requireItemAmountsInBound(input.amountUsd, input.amountSyp);
    // Read once, so that date, createdAt and updatedAt are equal.
    const QDateTime now = m_clock.now();
    item = StatementItem{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                         .statementId = input.statementId,
                         .description = input.description.trimmed(),
                         .entryType = input.entryType,
                         .amountUsd = input.amountUsd,
                         .amountSyp = input.amountSyp,
                         .date = now,
                         .createdAt = now,
                         .updatedAt = now};
  } catch (const StatementValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.addItem(item);
}

}  // namespace korvane
