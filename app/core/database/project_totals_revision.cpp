#include "core/database/project_totals_revision.h"

#include "core/database/app_database.h"
#include "core/database/daos/conversions_dao.h"
#include "core/database/daos/payments_dao.h"
#include "core/database/daos/statements_dao.h"
#include "core/database/daos/suppliers_dao.h"
#include "core/database/daos/workshops_dao.h"
#include "core/database/revision_signals.h"

namespace korvane {

Stream<int> watchProjectTotalsRevision(AppDatabase& db, const QString& projectId) {
  const auto& payments = db.paymentsDao();
  const auto& statements = db.statementsDao();
  const auto& conversions = db.conversionsDao();
  const auto& workshops = db.workshopsDao();
  const auto& suppliers = db.suppliersDao();
  return mergeRevisionSignals({
      asRevisionSource(payments.watchProjectPayments(projectId)),
      asRevisionSource(statements.watchByProject(projectId)),
      asRevisionSource(statements.watchAllItemsByProject(projectId)),
      asRevisionSource(conversions.watchByProject(projectId)),
      asRevisionSource(workshops.watchByProject(projectId)),
      asRevisionSource(suppliers.watchByProject(projectId)),
  });
}

}  // namespace korvane
