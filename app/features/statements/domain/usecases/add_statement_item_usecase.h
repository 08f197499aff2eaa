#pragma once

// Adds a hand-entered line to a statement: a new id, the trimmed
// description, the amounts as given, dated now.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/statements/domain/statement.h"
#include "features/statements/domain/statement_repository.h"

namespace korvane {

struct NewStatementItem {
  QString statementId{};
  QString description{};
  StatementEntryType entryType{};
  double amountUsd = 0;
  double amountSyp = 0;
};

class AddStatementItemUsecase {
 public:
  explicit AddStatementItemUsecase(const StatementRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with StatementValidationException, writing nothing, when the
  // description is blank. The amounts are not checked: zero or any value is kept.
  QFuture<void> call(const NewStatementItem& input) const;

 private:
  const StatementRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
