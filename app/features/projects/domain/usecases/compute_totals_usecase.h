#pragma once

// The local figures of a project, computed from the database: received,
// paid and balance. The server's figures replace them once it has the
// project; until then these are shown.

#include <QFuture>
#include <QHash>
#include <QString>

#include <optional>

#include "core/database/app_database.h"
#include "features/projects/domain/project_totals.h"

namespace korvane {

class ComputeTotalsUsecase {
 public:
  explicit ComputeTotalsUsecase(AppDatabase& db) : m_db(db) {}

  QFuture<ProjectTotals> call(const QString& projectId) const;

  // The same on the database worker, inside a job's body.
  static ProjectTotals compute(Tx& tx, const QString& projectId);

  // Every project's totals with one read per table (a plain scan of each
  // payment table, summed per project in a hash map): to the last bit the
  // figures that compute() gives each project. A project with no row in
  // any table that feeds them is absent; its totals are zero.
  QFuture<QHash<QString, ProjectTotals>> callAll() const;
  static QHash<QString, ProjectTotals> computeAll(Tx& tx);

  // What the latest statement adds: its fee percentage and the sum of its
  // own items.
  struct StatementShare {
    double executionFeePercent = 0;
    DualAmount ownItems{};
  };
  // The figures from their sums: one arithmetic for one project and for all.
  static ProjectTotals fromSums(const DualAmount& received, const DualAmount& workshopsPaid,
                                const DualAmount& suppliersPaid, const std::optional<StatementShare>& statement,
                                const DualAmount& signedConversions);

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
