#include "core/database/project_totals_revision.h"

#include "core/database/app_database.h"
#include "core/database/revision_signals.h"

namespace korvane {

// Each source ticks when listened to and after every commit that wrote a row
// of this project in its tables; none reads a row, so a change costs no
// query. The sources are those of the payments counter (workshop, supplier,
// funder payments), then statements, statement items (with their
// statements), conversions, workshops and suppliers.
Stream<int> watchProjectTotalsRevision(AppDatabase& db, const QString& projectId) {
  const TableSet sources[] = {
      {TableId::workshopPayments},
      {TableId::supplierPayments},
      {TableId::funderPayments},
      {TableId::statements},
      {TableId::statementItems, TableId::statements},
      {TableId::conversions},
      {TableId::workshops},
      {TableId::suppliers},
  };
  std::vector<Stream<quint64>> streams;
  for (const TableSet& tables : sources) streams.push_back(db.watchProjectRows(tables, projectId));
  return mergeRevisionSignals(std::move(streams));
}

}  // namespace korvane
