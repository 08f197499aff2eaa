#pragma once

// Creates a statement of a project: a new id, dated now, with the given fee
// percentage and no note.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/statements/domain/statement.h"
#include "features/statements/domain/statement_repository.h"

namespace korvane {

class AddStatementUsecase {
 public:
  explicit AddStatementUsecase(const StatementRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // The new statement once stored. Fails with StatementValidationException,
  // writing nothing, when the percentage is outside 0 to 100.
  QFuture<Statement> call(const QString& projectId, double executionFeePercent) const;

 private:
  const StatementRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
