#pragma once

// Edits a stored statement's date, note and fee percentage; the update time
// moves strictly forward.

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

#include "core/utils/clock.h"
#include "features/statements/domain/statement.h"
#include "features/statements/domain/statement_repository.h"

namespace korvane {

class EditStatementUsecase {
 public:
  explicit EditStatementUsecase(const StatementRepository& repository, const Clock& clock = systemClock())
      : m_repository(repository), m_clock(clock) {}

  // newDate: none keeps the stored date. The note is stored trimmed, a blank
  // one as none. Fails with StatementValidationException, writing nothing,
  // when the percentage is outside 0 to 100; with MissingRecordException when
  // the row is gone.
  QFuture<void> call(const Statement& stored, const std::optional<QDateTime>& newDate, const QString& note,
                     double executionFeePercent) const;

 private:
  const StatementRepository& m_repository;
  const Clock& m_clock;
};

}  // namespace korvane
