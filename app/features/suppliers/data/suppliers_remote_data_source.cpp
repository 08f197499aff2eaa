/*
 * Asks the server for a project's supplier figures and turns the listed rows into due and paid
 * amounts keyed by supplier id.
 */
#include "features/suppliers/data/suppliers_remote_data_source.h"

#include <QJsonObject>

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_pagination.h"

namespace korvane {

QCoro::Task<SupplierSummaries> SuppliersRemoteDataSource::fetchProjectSummaries(QString projectId) {
  auto request = m_client.get(ProjectsEndpoints::suppliers(projectId));
  const QJsonValue answer = co_await request;
  SupplierSummaries summaries;
  for (const auto& [id, summary] : ApiPagination::summaryRows(ApiPagination::listOrRows(answer))) {
    // Inserting replaces an existing key, so if two rows carry the same id the later one stays.
    summaries.insert(id, SupplierSummary{DualAmount::fromWire(summary.value(QLatin1String("due"))),
                                         DualAmount::fromWire(summary.value(QLatin1String("paid")))});
  }
  co_return SupplierSummaries(summaries);
}

}  // namespace korvane
