// GET "/payments/outgoing?project_id=...": the total of a project's payments
// to its workshops and suppliers. The stand-in keeps no payment records, so
// its total is zero in both currencies; tests script other answers with
// StandinServer::script.

#include <QJsonObject>

#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"

namespace korvane::standin {

void installPaymentsEndpoints(StandinServer& server) {
  server.route("GET", "/payments/outgoing", [](const StandinRequest& request) {
    const auto projectId = request.queryValue("project_id");
    if (!projectId || projectId->empty())
      return StandinResponse::error(400, "VALIDATION_ERROR", "project_id is required", "project_id");
    const QJsonObject total{{QStringLiteral("usd"), 0}, {QStringLiteral("syp"), 0}};
    return StandinResponse::json(200, QJsonObject{{QStringLiteral("total"), total}});
  });
}

}  // namespace korvane::standin
