#pragma once

// The server's figures of one statement: GET "/statements/{id}/summary".

#include <QString>

#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "features/statements/data/server_statement_summary.h"

namespace korvane {

class ApiClient;

// The statement has no server id yet: the server cannot have its figures,
// so nothing is asked for.
class StatementNotPushedYet : public std::runtime_error {
 public:
  StatementNotPushedYet();
};

class StatementsRemoteDataSource {
 public:
  explicit StatementsRemoteDataSource(ApiClient& client) : m_client(client) {}

  // Throws ApiException when the request fails and
  // StatementSummaryFormatException for an answer that is not an object.
  QCoro::Task<ServerStatementSummary> fetchSummary(QString statementId);

 private:
  ApiClient& m_client;
};

}  // namespace korvane
