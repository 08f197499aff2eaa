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
  // The DAOs keep no state, so fresh ones see exactly what the database's own do.
  const PaymentsDao payments(db);
  const StatementsDao statements(db);
  const ConversionsDao conversions(db);
  const WorkshopsDao workshops(db);
  const SuppliersDao suppliers(db);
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
