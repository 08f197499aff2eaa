// The workshop and supplier read models, computed on every request from the
// synced records the server keeps (what devices have pushed):
//   GET "/projects/{id}/workshops"   {"data": [{"id", "summary": {"paid", "contract_item_count"}}]}
//   GET "/workshops/{id}/settlement" {"lines": [{"item", "line_total"}], "total_due", "paid", "remaining"}
//   GET "/projects/{id}/suppliers"   {"data": [{"id", "summary": {"due", "paid", "balance"}}]}
// Deleted records do not count; an unknown or deleted workshop's settlement is
// 404. A supplier's due is summed from its invoices' pushed items, as the
// server recomputes invoice totals.

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"

namespace korvane::standin {

namespace {

// Sums kept apart by currency and never converted into each other.
struct Amounts {
  double usd = 0;
  double syp = 0;
  // Only the exact text "SYP" selects the Syrian pound; another or a missing currency counts as
  // USD. A missing or non-numeric amount adds 0.
  void add(const QJsonObject& record, const char* amountKey) {
    const double amount = record.value(QLatin1String(amountKey)).toDouble();
    (record.value(QStringLiteral("currency")).toString() == QStringLiteral("SYP") ? syp : usd) += amount;
  }
  // Works per currency and may go below zero: 100 USD due with 150 USD paid gives -50.
  Amounts minus(const Amounts& other) const { return {usd - other.usd, syp - other.syp}; }
  QJsonObject json() const { return QJsonObject{{QStringLiteral("usd"), usd}, {QStringLiteral("syp"), syp}}; }
};

// Sums the live payments whose `key` field holds the id. The table and the link field are
// parameters, so workshops and suppliers share this code.
Amounts paidTo(const SyncRecordStore& records, const char* payments, const char* key, const std::string& id) {
  Amounts paid;
  for (const SyncRecord& payment : records.liveWhere(payments, key, QString::fromStdString(id)))
    paid.add(payment.payload, "amount");
  return paid;
}

QJsonObject summaryRow(const SyncRecord& party, const QJsonObject& summary) {
  return QJsonObject{{QStringLiteral("id"), QString::fromStdString(party.id)}, {QStringLiteral("summary"), summary}};
}

// Gives each live workshop of the project a row, with zeros when it has no payments or items. The
// project itself is not looked up, so an unknown id gives an empty list.
QJsonObject workshopSummaries(const SyncRecordStore& records, const std::string& projectId) {
  QJsonArray rows;
  for (const SyncRecord& workshop : records.liveWhere("workshops", "project_id", QString::fromStdString(projectId))) {
    const auto items = records.liveWhere("contract_items", "workshop_id", QString::fromStdString(workshop.id));
    // The count is cast to double because QJsonValue has no constructor for size_t, and passing it
    // directly would be ambiguous.
    rows.append(summaryRow(
        workshop,
        QJsonObject{{QStringLiteral("paid"), paidTo(records, "workshop_payments", "workshop_id", workshop.id).json()},
                    {QStringLiteral("contract_item_count"), static_cast<double>(items.size())}}));
  }
  return QJsonObject{{QStringLiteral("data"), rows}};
}

// Builds one line per live contract item and sums the lines, then sets the workshop's payments
// against that sum. An empty result means the workshop is unknown or deleted, which the route
// turns into 404.
std::optional<QJsonObject> settlementOf(const SyncRecordStore& records, const std::string& workshopId) {
  const auto workshop = records.find("workshops", workshopId);
  // find() can return a deleted record, so the flag needs its own check.
  if (!workshop || workshop->isDeleted) return std::nullopt;
  QJsonArray lines;
  Amounts due;
  for (const SyncRecord& item :
       records.liveWhere("contract_items", "workshop_id", QString::fromStdString(workshopId))) {
    // This is a copy, so the stored payload stays as it was. The id and times are taken from the
    // record and replace fields of the same name that a device may have sent.
    QJsonObject json = item.payload;
    json.insert(QStringLiteral("id"), QString::fromStdString(item.id));
    json.insert(QStringLiteral("created_at"), SyncRecordStore::wireTime(item.createdAtMs));
    json.insert(QStringLiteral("updated_at"), SyncRecordStore::wireTime(item.updatedAtMs));
    // A missing price or quantity reads as 0, so the item still gets a line, with a zero total.
    // For example, 180 x 12 gives 2160.
    const double total =
        json.value(QStringLiteral("unit_price")).toDouble() * json.value(QStringLiteral("settled_quantity")).toDouble();
    // Only the item's currency is filled; the other stays 0, so both can be added to the due
    // amounts without a further test.
    Amounts line;
    (json.value(QStringLiteral("currency")).toString() == QStringLiteral("SYP") ? line.syp : line.usd) = total;
    due.usd += line.usd;
    due.syp += line.syp;
    lines.append(QJsonObject{{QStringLiteral("item"), json}, {QStringLiteral("line_total"), line.json()}});
  }
  // Payments belong to the workshop as a whole, not to a line. With 2160 USD due and 1500 USD
  // paid, 660 remains; a payment in SYP would leave the USD part untouched and take the SYP part
  // below zero.
  const Amounts paid = paidTo(records, "workshop_payments", "workshop_id", workshopId);
  return QJsonObject{{QStringLiteral("lines"), lines},
                     {QStringLiteral("total_due"), due.json()},
                     {QStringLiteral("paid"), paid.json()},
                     {QStringLiteral("remaining"), due.minus(paid).json()}};
}

// What a supplier is owed: each live invoice's live items, quantity times
// unit price, in the invoice's currency. The invoice's own total is the one
// its device first sent and is not read.
Amounts dueTo(const SyncRecordStore& records, const std::string& supplierId) {
  Amounts due;
  // Items are added up without a currency and the sum goes to the invoice's side once: 4 x 9000000
  // on a SYP invoice adds 36000000 to syp. An invoice without live items adds nothing.
  for (const SyncRecord& invoice : records.liveWhere("invoices", "supplier_id", QString::fromStdString(supplierId))) {
    double total = 0.0;
    for (const SyncRecord& item : records.liveWhere("invoice_items", "invoice_id", QString::fromStdString(invoice.id)))
      total += item.payload.value(QStringLiteral("quantity")).toDouble() *
               item.payload.value(QStringLiteral("unit_price")).toDouble();
    (invoice.payload.value(QStringLiteral("currency")).toString() == QStringLiteral("SYP") ? due.syp : due.usd) +=
        total;
  }
  return due;
}

// The balance is due minus paid per currency, so a negative figure means the supplier has received
// more than its items come to.
QJsonObject supplierSummaries(const SyncRecordStore& records, const std::string& projectId) {
  QJsonArray rows;
  for (const SyncRecord& supplier : records.liveWhere("suppliers", "project_id", QString::fromStdString(projectId))) {
    const Amounts due = dueTo(records, supplier.id);
    const Amounts paid = paidTo(records, "supplier_payments", "supplier_id", supplier.id);
    rows.append(summaryRow(supplier, QJsonObject{{QStringLiteral("due"), due.json()},
                                                 {QStringLiteral("paid"), paid.json()},
                                                 {QStringLiteral("balance"), due.minus(paid).json()}}));
  }
  return QJsonObject{{QStringLiteral("data"), rows}};
}

}  // namespace

// The handlers refer to the server's own store, not to a copy, so records pushed later show in the
// next answer. The store must live as long as the routes do.
void installPartyReadModels(StandinServer& server) {
  SyncRecordStore& records = server.syncRecords();
  server.route("GET", "/projects/{id}/workshops", [&records](const StandinRequest& request) {
    return StandinResponse::json(200, workshopSummaries(records, request.params.at("id")));
  });
  server.route("GET", "/workshops/{id}/settlement", [&records](const StandinRequest& request) {
    // Only this route answers 404 for an unknown id; the two project lists answer 200 with an
    // empty "data".
    const auto settlement = settlementOf(records, request.params.at("id"));
    if (!settlement) return StandinResponse::error(404, "NOT_FOUND", "الورشة غير موجودة");
    return StandinResponse::json(200, *settlement);
  });
  server.route("GET", "/projects/{id}/suppliers", [&records](const StandinRequest& request) {
    return StandinResponse::json(200, supplierSummaries(records, request.params.at("id")));
  });
}

}  // namespace korvane::standin
