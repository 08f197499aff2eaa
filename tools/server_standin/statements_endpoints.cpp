// GET "/statements/{id}/summary": the figures of one statement, computed on
// every request from the synced records the stand-in keeps (what the devices
// pushed), the way the application computes them locally: party lines with
// something paid, then the statement's own items whose description names no
// party, the fee on their sum, the signed conversions and the remaining
// balance, per currency and never converted.

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <set>

#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"

namespace korvane::standin {

namespace {

// The two currencies side by side; the operators work on each side alone, so no amount crosses
// from one to the other.
struct Pair {
  double usd = 0;
  double syp = 0;

  Pair operator+(const Pair& o) const { return {usd + o.usd, syp + o.syp}; }
  Pair operator-(const Pair& o) const { return {usd - o.usd, syp - o.syp}; }
  QJsonObject json() const { return QJsonObject{{QStringLiteral("usd"), usd}, {QStringLiteral("syp"), syp}}; }
};

// A missing or non-string value reads as an empty string.
QString field(const SyncRecord& record, const char* key) { return record.payload.value(QLatin1String(key)).toString(); }

// A missing value reads as 0, and so does a number sent as a string.
double number(const SyncRecord& record, const char* key) { return record.payload.value(QLatin1String(key)).toDouble(); }

// A payment's amount on the side of its wire currency code.
Pair paymentOf(const SyncRecord& payment) {
  const double amount = number(payment, "amount");
  // Any code other than "SYP", a missing one included, counts as usd.
  return field(payment, "currency") == QStringLiteral("SYP") ? Pair{0, amount} : Pair{amount, 0};
}

// The expense lines of the live parties (workshops or suppliers) that were
// paid something; adds their totals to `expenses` and their names to `names`.
void addPartyRows(const SyncRecordStore& records, const QString& projectId, const char* parties, const char* payments,
                  const char* partyKey, const QString& prefix, QJsonArray& rows, Pair& expenses,
                  std::set<QString>& names) {
  // Sums by party id. A payment whose party is not among those listed below is summed here but
  // reaches neither the rows nor the expenses.
  std::map<QString, Pair> paid;
  for (const SyncRecord& payment : records.liveWhere(payments, "project_id", projectId))
    paid[field(payment, partyKey)] = paid[field(payment, partyKey)] + paymentOf(payment);
  for (const SyncRecord& party : records.liveWhere(parties, "project_id", projectId)) {
    const QString name = field(party, "name");
    // Noted before the check for payments, so an unpaid party also keeps a statement item of the
    // same name out of the summary.
    names.insert(name);
    const Pair total = paid[QString::fromStdString(party.id)];
    // One positive side is enough for a row: {100, 0} stays, {0, 0} is dropped.
    if (total.usd <= 0 && total.syp <= 0) continue;
    // The null item_id tells a party row from a statement item, which carries its own id.
    rows.append(QJsonObject{{QStringLiteral("label"), prefix + name},
                            {QStringLiteral("amount"), total.json()},
                            {QStringLiteral("item_id"), QJsonValue::Null}});
    expenses = expenses + total;
  }
}

// Workshops and suppliers both have to be added before the items are read, because the item loop
// needs the complete set of party names.
QJsonObject summaryOf(const SyncRecordStore& records, const SyncRecord& statement) {
  const QString projectId = field(statement, "project_id");
  QJsonArray expenseRows;
  Pair expenses;
  std::set<QString> partyNames;
  addPartyRows(records, projectId, "workshops", "workshop_payments", "workshop_id", QStringLiteral("ورشة: "),
               expenseRows, expenses, partyNames);
  addPartyRows(records, projectId, "suppliers", "supplier_payments", "supplier_id", QStringLiteral("مورد: "),
               expenseRows, expenses, partyNames);
  for (const SyncRecord& item :
       records.liveWhere("statement_items", "statement_id", QString::fromStdString(statement.id))) {
    const QString description = field(item, "description");
    // The description must equal a party's name exactly; such an item adds neither a row nor an
    // amount.
    if (partyNames.count(description) > 0) continue;
    const Pair amount{number(item, "amount_usd"), number(item, "amount_syp")};
    expenses = expenses + amount;
    expenseRows.append(QJsonObject{{QStringLiteral("label"), QStringLiteral("بند يدوي: ") + description},
                                   {QStringLiteral("amount"), amount.json()},
                                   {QStringLiteral("item_id"), QString::fromStdString(item.id)}});
  }

  std::vector<SyncRecord> conversions = records.liveWhere("conversions", "project_id", projectId);
  // Newest first. Dates are compared as text, which follows time when they are written year first
  // with fixed widths; conversions of the same date keep the order the store gave them.
  std::stable_sort(conversions.begin(), conversions.end(),
                   [](const SyncRecord& a, const SyncRecord& b) { return field(a, "date") > field(b, "date"); });
  QJsonArray conversionRows;
  Pair conversionsNet;
  for (const SyncRecord& conversion : conversions) {
    const bool buy = field(conversion, "type") == QStringLiteral("buy_usd");
    const double usd = number(conversion, "amount_usd");
    const double syp = number(conversion, "amount_syp");
    // Buying 100 usd for 1,500,000 syp gives {100, -1500000}. Any type other than "buy_usd" is
    // taken as the opposite exchange, with both signs turned.
    const Pair impact = buy ? Pair{usd, -syp} : Pair{-usd, syp};
    conversionsNet = conversionsNet + impact;
    conversionRows.append(QJsonObject{{QStringLiteral("date"), field(conversion, "date")},
                                      {QStringLiteral("type"), field(conversion, "type")},
                                      {QStringLiteral("impact"), impact.json()}});
  }

  Pair received;
  for (const SyncRecord& payment : records.liveWhere("funder_payments", "project_id", projectId))
    received = received + paymentOf(payment);
  const double percent = number(statement, "execution_fee_percent");
  // The percent is a whole figure, hence the division: expenses of 200 usd at 10 give a fee of 20
  // and a total cost of 220. A missing percent reads as 0 and adds no fee.
  const Pair fee{expenses.usd * percent / 100, expenses.syp * percent / 100};
  const Pair totalCost = expenses + fee;
  // The remaining balance is received minus total cost plus the net conversions: 1000 received,
  // 220 spent and 100 bought leave 880 usd. It turns negative when costs exceed the money at hand.
  return QJsonObject{
      {QStringLiteral("statement"), QJsonObject{{QStringLiteral("id"), QString::fromStdString(statement.id)},
                                                {QStringLiteral("project_id"), projectId},
                                                {QStringLiteral("execution_fee_percent"), percent}}},
      {QStringLiteral("received"), received.json()},
      {QStringLiteral("expenses"), expenses.json()},
      {QStringLiteral("execution_fee"), fee.json()},
      {QStringLiteral("total_cost"), totalCost.json()},
      {QStringLiteral("conversion_impact"), conversionsNet.json()},
      {QStringLiteral("remaining"), (received - totalCost + conversionsNet).json()},
      {QStringLiteral("expense_rows"), expenseRows},
      {QStringLiteral("conversion_rows"), conversionRows},
  };
}

}  // namespace

void installStatementsEndpoints(StandinServer& server) {
  // The handler keeps this reference, which stays valid because the server owns both the store and
  // the route.
  SyncRecordStore& records = server.syncRecords();
  // Runs under the server's handler lock, so no push request can change the records between the
  // reads that make up one summary.
  server.route("GET", "/statements/{id}/summary", [&records](const StandinRequest& request) {
    const auto statement = records.find("statements", request.params.at("id"));
    // The lookup can return a record marked as deleted, so that is checked separately and answered
    // like an unknown id.
    if (!statement || statement->isDeleted) return StandinResponse::error(404, "NOT_FOUND", "العنصر غير موجود");
    return StandinResponse::json(200, summaryOf(records, *statement));
  });
}

}  // namespace korvane::standin
