#pragma once

// The local figures of a project's statements, computed from the database:
// the full figures of one statement for its page and its PDF, and the due
// and balance of every statement for the list. A statement covers all of the
// project's movements whatever their dates; two statements of one project
// differ only in their own items and their fee percentage.

#include <QFuture>
#include <QString>

#include "core/database/app_database.h"
#include "features/statements/domain/statement_computation.h"

namespace korvane {

class ComputeStatementUsecase {
 public:
  explicit ComputeStatementUsecase(AppDatabase& db) : m_db(db) {}

  // Fails with std::logic_error "كشف الحساب غير موجود: <id>" when the
  // statement is missing or deleted.
  QFuture<StatementComputation> call(const QString& statementId) const;
  // Every live statement of the project, latest first; empty without statements.
  QFuture<StatementListRows> listRows(const QString& projectId) const;

  // The same on the database worker, inside a job's body.
  static StatementComputation compute(Tx& tx, const QString& statementId);
  static StatementListRows computeListRows(Tx& tx, const QString& projectId);

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
