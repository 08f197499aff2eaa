// POST "/sync/push", GET "/sync/pull" and GET "/<collection>/<id>" of the
// twelve synced tables, over the server's SyncRecordStore.

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <thread>

#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"

namespace korvane::standin {
namespace {

// The collection paths of the synced tables: the table name with "-" for "_".
const std::vector<std::string>& syncedTables() {
  static const std::vector<std::string> tables = {
      "projects",      "workshops",         "contract_items",  "workshop_payments", "suppliers",  "invoices",
      "invoice_items", "supplier_payments", "funder_payments", "conversions",       "statements", "statement_items"};
  return tables;
}

std::string collectionOf(std::string table) {
  std::replace(table.begin(), table.end(), '_', '-');
  return table;
}

// The scripted fault of the endpoint, if any: its error answer, or none to go on.
std::optional<StandinResponse> faultOf(SyncRecordStore& records, const std::string& endpoint) {
  const auto fault = records.takeFault(endpoint);
  if (!fault) return std::nullopt;
  if (fault->delay.count() > 0) std::this_thread::sleep_for(fault->delay);
  if (fault->status == 0) return std::nullopt;
  return StandinResponse::error(fault->status, "SERVER_ERROR", "خطأ في الخادم");
}

// A sync answer goes out uncompressed: the HTTP library would compress a plain
// "application/json" answer with brotli at its slowest setting, which costs
// far more than a 127.0.0.1 connection ever saves.
StandinResponse uncompressed(StandinResponse response) {
  response.contentType = "application/json; charset=utf-8";
  return response;
}

}  // namespace

void installSyncEndpoints(StandinServer& server) {
  SyncRecordStore& records = server.syncRecords();
  server.route("POST", "/sync/push", [&records](const StandinRequest& request) {
    if (auto fault = faultOf(records, "push")) return *fault;
    const QJsonValue body = request.json();
    if (!body.isObject() || !body.toObject().value(QStringLiteral("ops")).isArray()) {
      return StandinResponse::error(422, "VALIDATION", "طلب غير صالح");
    }
    const SyncRecordStore::PushOutcome outcome = records.push(body.toObject());
    if (outcome.lost) {
      if (outcome.delay.count() == 0) return StandinResponse::error(502, "SERVER_ERROR", "خطأ في الخادم");
      std::this_thread::sleep_for(outcome.delay);
    }
    return uncompressed(StandinResponse::json(200, outcome.answer));
  });

  server.route("GET", "/sync/pull", [&records](const StandinRequest& request) {
    if (auto fault = faultOf(records, "pull")) return *fault;
    int limit = 200;
    if (auto text = request.queryValue("limit")) limit = std::clamp(std::atoi(text->c_str()), 1, 1000);
    return uncompressed(StandinResponse::json(
        200, records.pull(request.queryValue("since").value_or(""), limit, request.queryValue("cursor"))));
  });

  for (const std::string& table : syncedTables()) {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "/" + std::string.
    const std::string path = std::string("/").append(collectionOf(table)).append("/{id}");
    server.route("GET", path, [&records, table](const StandinRequest& request) {
      const auto record = records.byId(table, request.params.at("id"));
      if (!record) return StandinResponse::error(404, "NOT_FOUND", "العنصر غير موجود");
      return uncompressed(StandinResponse::json(200, *record));
    });
  }
}

}  // namespace korvane::standin
