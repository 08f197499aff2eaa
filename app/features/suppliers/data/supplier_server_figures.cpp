/*
 * Wires the server's supplier figures into the provider scope: the API client feeds a remote
 * source, the source feeds one summaries holder per project id, and a card's figure is chosen
 * between the server's value and the local one.
 */
#include "features/suppliers/data/supplier_server_figures.h"

#include "core/network/network_providers.h"
#include "features/sync/data/server_figures_refresh_provider.h"

namespace korvane {

const Provider<SuppliersRemoteDataSource> suppliersRemoteDataSourceProvider{
    "suppliersRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_unique<SuppliersRemoteDataSource>(ref.scope().read(apiClientProvider)); }};

const ProviderFamily<ServerSupplierSummaries, QString> serverSupplierSummariesProvider{
    "serverSupplierSummariesProvider", [](ProviderRef& ref, const QString& projectId) {
      ProviderScope& scope = ref.scope();
      SuppliersRemoteDataSource& source = scope.read(suppliersRemoteDataSourceProvider);
      // The fetch runs again on later refreshes, so it keeps its own copy of projectId; the source
      // is held by reference and must live as long as this object.
      return std::make_unique<ServerSupplierSummaries>(&scope.read(serverFiguresRefreshProvider), [&source, projectId] {
        return source.fetchProjectSummaries(projectId);
      });
    }};

SupplierCardFigure supplierCardFigureOf(const AsyncValue<SupplierSummaries>& server,
                                        const AsyncValue<SupplierCardFigures>& local, const QString& supplierId) {
  return preferServerEntry<SupplierCardFigure>(server, local, supplierId, [](const SupplierSummary& summary) {
    return SupplierCardFigure{summary.due, summary.paid};
  });
}

}  // namespace korvane
