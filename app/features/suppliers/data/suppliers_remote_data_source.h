#pragma once

// The supplier figures the server computes from everything every device has
// pushed: what is due to and paid to each supplier of a project.

#include <QString>

#include <qcoro/qcorotask.h>

#include "features/suppliers/domain/supplier_figures.h"

namespace korvane {

class ApiClient;

class SuppliersRemoteDataSource {
 public:
  explicit SuppliersRemoteDataSource(ApiClient& client) : m_client(client) {}

  QCoro::Task<SupplierSummaries> fetchProjectSummaries(QString projectId);

 private:
  ApiClient& m_client;
};

}  // namespace korvane
