/*
 * Checks the fee percentage, then builds a dated statement with a fresh id and hands it to the
 * repository. A refused percentage comes back as a failed future before the repository is called.
 */
#include "features/statements/domain/usecases/add_statement_usecase.h"

#include <QUuid>

#include "core/utils/futures.h"
#include "features/statements/domain/statement_rules.h"

namespace korvane {

QFuture<Statement> AddStatementUsecase::call(const QString& projectId, double executionFeePercent) const {
  Statement statement;
  try {
    statementRules::requireFeeInRange(executionFeePercent);
    const QDateTime now = m_clock.now();
    statement = Statement{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                          .projectId = projectId,
                          .date = now,
                          .executionFeePercent = executionFeePercent,
                          .note = std::nullopt,
                          .createdAt = now,
                          .updatedAt = now};
  } catch (const StatementValidationException& refused) {
    return failedFuture<Statement>(refused);
  }
  // The continuation is skipped when the write fails, and that failure passes to the caller in its
  // place.
  return m_repository.addStatement(statement).then([statement] { return statement; });
}

}  // namespace korvane
