#pragma once

// The local figures of a project, computed from the database: received,
// paid and balance. The server's figures replace them once it has the
// project; until then these are shown.

#include <QFuture>
#include <QString>

#include "core/database/app_database.h"
#include "features/projects/domain/project_totals.h"

namespace korvane {

class ComputeTotalsUsecase {
 public:
  explicit ComputeTotalsUsecase(AppDatabase& db) : m_db(db) {}

  QFuture<ProjectTotals> call(const QString& projectId) const;

  // The same on the database worker, inside a job's body.
  static ProjectTotals compute(Tx& tx, const QString& projectId);

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
