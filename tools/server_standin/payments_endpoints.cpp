// GET "/payments/outgoing?project_id=...": the total of a project's payments
// to its live workshops and suppliers, per currency and never converted,
// computed on every request from the synced records the stand-in keeps (what
// the devices pushed). Tests script other answers with StandinServer::script.

#include <QJsonObject>

#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"

namespace korvane::standin {

namespace {

struct Total {
  double usd = 0;
  double syp = 0;
};

// Adds the live payments of the project whose party (`partyKey` in
// `parties`) is live too.
void addPaymentsTo(Total& total, const SyncRecordStore& records, const QString& projectId, const char* payments,
                   const char* parties, const char* partyKey) {
  for (const SyncRecord& payment : records.liveWhere(payments, "project_id", projectId)) {
    const auto party = records.find(parties, payment.payload.value(QLatin1String(partyKey)).toString().toStdString());
    if (!party || party->isDeleted) continue;
    const double amount = payment.payload.value(QStringLiteral("amount")).toDouble();
    (payment.payload.value(QStringLiteral("currency")).toString() == QStringLiteral("SYP") ? total.syp : total.usd) +=
        amount;
  }
}

}  // namespace

void installPaymentsEndpoints(StandinServer& server) {
  SyncRecordStore& records = server.syncRecords();
  server.route("GET", "/payments/outgoing", [&records](const StandinRequest& request) {
    const auto projectId = request.queryValue("project_id");
    if (!projectId || projectId->empty())
      return StandinResponse::error(400, "VALIDATION_ERROR", "project_id is required", "project_id");
    const QString project = QString::fromStdString(*projectId);
    Total total;
    addPaymentsTo(total, records, project, "workshop_payments", "workshops", "workshop_id");
    addPaymentsTo(total, records, project, "supplier_payments", "suppliers", "supplier_id");
    return StandinResponse::json(
        200, QJsonObject{{QStringLiteral("total"),
                          QJsonObject{{QStringLiteral("usd"), total.usd}, {QStringLiteral("syp"), total.syp}}}});
  });
}

}  // namespace korvane::standin
