#pragma once

// Deletes a statement (softly). Its items keep their rows; they drop out of
// every figure because the item reads join live statements only.

#include <QFuture>
#include <QString>

#include "features/statements/domain/statement_repository.h"

namespace korvane {

class DeleteStatementUsecase {
 public:
  explicit DeleteStatementUsecase(const StatementRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live statement has the id.
  QFuture<void> call(const QString& statementId) const { return m_repository.deleteStatement(statementId); }

 private:
  const StatementRepository& m_repository;
};

}  // namespace korvane
