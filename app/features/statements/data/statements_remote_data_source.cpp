/*
 * Requests one statement's summary and parses the answer; failures of either step reach the
 * awaiting caller as exceptions.
 */
#include "features/statements/data/statements_remote_data_source.h"

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"

namespace korvane {

StatementNotPushedYet::StatementNotPushedYet() : std::runtime_error("الكشف لم يُرفع بعد") {}

// The id is taken by value so the coroutine owns its copy.
QCoro::Task<ServerStatementSummary> StatementsRemoteDataSource::fetchSummary(QString statementId) {
  auto request = m_client.get(StatementsEndpoints::summary(statementId));
  const QJsonValue answer = co_await request;
  co_return ServerStatementSummary::fromJson(answer);
}

}  // namespace korvane
