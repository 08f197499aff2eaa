#pragma once

// Deletes a hand-entered statement line (softly).

#include <QFuture>
#include <QString>

#include "features/statements/domain/statement_repository.h"

namespace korvane {

class DeleteStatementItemUsecase {
 public:
  explicit DeleteStatementItemUsecase(const StatementRepository& repository) : m_repository(repository) {}

  // Fails with MissingRecordException when no live item has the id.
  QFuture<void> call(const QString& itemId) const { return m_repository.deleteItem(itemId); }

 private:
  const StatementRepository& m_repository;
};

}  // namespace korvane
