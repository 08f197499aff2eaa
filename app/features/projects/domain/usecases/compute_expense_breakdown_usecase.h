#pragma once

// How a project's expenses split: one slice per workshop and supplier with
// payments, per own item of the latest statement, and the execution fee,
// separately for dollars and pounds.

#include <QFuture>
#include <QString>

#include "core/database/app_database.h"
#include "features/projects/domain/project_totals.h"

namespace korvane {

class ComputeExpenseBreakdownUsecase {
 public:
  explicit ComputeExpenseBreakdownUsecase(AppDatabase& db) : m_db(db) {}

  QFuture<ExpenseBreakdown> call(const QString& projectId) const;

  static ExpenseBreakdown compute(Tx& tx, const QString& projectId);

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
