/*
 * Checks the fee percentage and builds the full replacement row from the stored statement and the
 * new values. A refusal becomes a failed future before the repository is reached.
 */
#include "features/statements/domain/usecases/edit_statement_usecase.h"

#include "core/utils/futures.h"
#include "core/utils/timestamps.h"
#include "features/statements/domain/statement_rules.h"

namespace korvane {

QFuture<void> EditStatementUsecase::call(const Statement& stored, const std::optional<QDateTime>& newDate,
                                         const QString& note, double executionFeePercent) const {
  Statement next;
  try {
    statementRules::requireFeeInRange(executionFeePercent);
    const QString trimmed = note.trimmed();
    // Built field by field: a field added to Statement must be copied here too, or an edit would
    // reset it to its default.
    next = Statement{.id = stored.id,
                     .projectId = stored.projectId,
                     .date = newDate.value_or(stored.date),
                     .executionFeePercent = executionFeePercent,
                     .note = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed),
                     .createdAt = stored.createdAt,
                     .updatedAt = nextUpdatedAt(stored.updatedAt, m_clock)};
  } catch (const StatementValidationException& refused) {
    return failedFuture<void>(refused);
  }
  return m_repository.updateStatement(next);
}

}  // namespace korvane
