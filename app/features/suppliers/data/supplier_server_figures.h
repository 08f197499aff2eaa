#pragma once

// The server's supplier figures and the rule by which the supplier cards
// prefer them: serverSupplierSummariesProvider(projectId) holds the due and
// paid amounts of every supplier of the project the server lists, fetches
// again on each serverFiguresRefreshProvider trigger and keeps its last
// answer through a later failed fetch. The supplier pages keep their local
// figures.
//
//   auto summaries = scope.get(serverSupplierSummariesProvider, projectId);

#include <QString>

#include "core/state/async_value.h"
#include "core/state/provider_scope.h"
#include "core/state/server_figure.h"
#include "features/suppliers/data/suppliers_remote_data_source.h"

namespace korvane {

class ServerSupplierSummaries : public ServerFigure<SupplierSummaries> {
 public:
  using ServerFigure::ServerFigure;
};

extern const Provider<SuppliersRemoteDataSource> suppliersRemoteDataSourceProvider;
extern const ProviderFamily<ServerSupplierSummaries, QString> serverSupplierSummariesProvider;

// What one supplier card shows: the server's entry once the server has
// answered with one, else the local figures, else zero.
SupplierCardFigure supplierCardFigureOf(const AsyncValue<SupplierSummaries>& server,
                                        const AsyncValue<SupplierCardFigures>& local, const QString& supplierId);

}  // namespace korvane
