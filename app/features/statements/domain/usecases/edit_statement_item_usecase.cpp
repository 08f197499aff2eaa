/*
 * Checks the new values, then lays them over a copy of the stored line and sends the whole row to
 * the repository. A refused value ends in a failed future with no update.
 */
#include "features/statements/domain/usecases/edit_statement_item_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/statements/domain/statement_rules.h"

namespace korvane {

QFuture<void> EditStatementItemUsecase::call(const StatementItem& stored, const StatementItemChanges& changes) const {
  StatementItem next;
  try {
    statementRules::validateStatementItem(changes.description);
    statementRules::requireItemAmountsInBound(changes.amountUsd, changes.amountSyp);
    // Starting from the copy keeps id, statementId, date and createdAt as they were.
    next = stored;
    next.description = changes.description.trimmed();
    next.entryType = changes.entryType;
    next.amountUsd = changes.amountUsd;
    next.amountSyp = changes.amountSyp;
    next.updatedAt = nextUpdatedAt(stored.updatedAt, m_clock);
  } catch (const StatementValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updateItem(next);
}

}  // namespace korvane
