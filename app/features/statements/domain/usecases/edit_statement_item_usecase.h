#pragma once

// Edits a stored statement line: description, entry type and amounts; its
// statement, date and creation time stay; the update time moves strictly forward.

#include <QFuture>
#include <QString>

#include "core/utils/clock.h"
#include "features/statements/domain/statement.h"
#include "features/statements/domain/statement_repository.h"

namespace korvane {

struct StatementItemChanges {
  QString description{};
  StatementEntryType entryType{};
  double amountUsd = 0;
  double amountSyp = 0;
};

class EditStatementItemUsecase {
 public:
  explicit EditStatementItemUsecase(const StatementRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // Fails with StatementValidationException, writing nothing, when the
  // description is blank; with MissingRecordException when the row is gone.
  QFuture<void> call(const StatementItem& stored, const StatementItemChanges& changes) const;

 private:
  const StatementRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
