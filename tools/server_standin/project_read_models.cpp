/*
 * Computes the project list, with optional money summaries, and the expense breakdown of a project
 * from synced records at the time of each request. The routes read the query and path, and
 * ProjectRecordBook gathers live records and does the sums. Summary and breakdown both combine
 * payments with the project's latest statement, whose extra items and execution fee count as
 * expenses. Dollar and pound figures stay separate throughout. A change to how statement items are
 * matched or the fee is applied must be made in both calculations.
 */
#include "server_standin/project_read_models.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <set>

#include "server_standin/standin_server.h"

namespace korvane::standin {

namespace {

struct Pair {
  double usd = 0;
  double syp = 0;
  // Only "SYP" goes to the pound side; another or a missing currency is counted as USD.
  void add(const QJsonObject& payment) {
    const double amount = payment.value(QStringLiteral("amount")).toDouble();
    (payment.value(QStringLiteral("currency")).toString() == QStringLiteral("SYP") ? syp : usd) += amount;
  }
  QJsonObject json() const { return QJsonObject{{QStringLiteral("usd"), usd}, {QStringLiteral("syp"), syp}}; }
};

// A missing field, or one that is not a string, gives an empty text.
std::string text(const QJsonObject& record, const char* key) {
  return record.value(QString::fromUtf8(key)).toString().toStdString();
}

// The shortest text that reads back to the same value, "10.0" for whole ones.
QString percentText(double percent) {
  // For example 10 is first written "10" and becomes "10.0", while 12.5 stays as it is. Text with
  // an exponent, such as "1e+20", is left alone, since ".0" after it would not be a number.
  QString shortest = QString::number(percent, 'g', QLocale::FloatingPointShortest);
  if (!shortest.contains(u'.') && !shortest.contains(u'e')) shortest += QStringLiteral(".0");
  return shortest;
}

// A missing value and one that is no integer both give the fallback. Numbers out of range are
// returned as they are, so callers set the limits.
int queryNumber(const StandinRequest& request, const std::string& key, int fallback) {
  bool ok = false;
  const int value = QString::fromStdString(request.queryValue(key).value_or("")).toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

void ProjectRecordBook::put(const std::string& table, const std::string& id, QJsonObject record, bool isDeleted) {
  m_records.put(table, id, std::move(record), isDeleted);
}

// Lists the live records of a table for one project. An empty project id means no filter, which is
// how the projects themselves are listed.
std::vector<SyncRecord> ProjectRecordBook::liveOf(const std::string& table, const std::string& projectId) const {
  if (!projectId.empty()) return m_records.liveWhere(table, "project_id", QString::fromStdString(projectId));
  std::vector<SyncRecord> result;
  for (SyncRecord& record : m_records.all()) {
    if (record.entity == table && !record.isDeleted) result.push_back(std::move(record));
  }
  // Oldest first, with ties left in the store's order, so that a project keeps its place from one
  // page request to the next.
  std::stable_sort(result.begin(), result.end(),
                   [](const SyncRecord& a, const SyncRecord& b) { return a.createdAtMs < b.createdAtMs; });
  return result;
}

std::optional<SyncRecord> ProjectRecordBook::latestStatement(const std::string& projectId) const {
  std::optional<SyncRecord> latest;
  for (const SyncRecord& statement : liveOf("statements", projectId)) {
    // Dates are compared as text, which gives the right order for the form 2026-03-05. The strict
    // comparison keeps the first statement found when two share a date, and one without a date
    // loses to a dated one.
    if (!latest || text(statement.payload, "date") > text(latest->payload, "date")) latest = statement;
  }
  return latest;
}

// Received is the sum of funder payments; paid is the sum of workshop and supplier payments plus
// what the latest statement adds. The balance is their difference, shifted by currency
// conversions.
QJsonObject ProjectRecordBook::summaryOf(const std::string& projectId) const {
  Pair received;
  Pair paid;
  for (const SyncRecord& payment : liveOf("funder_payments", projectId)) received.add(payment.payload);
  for (const SyncRecord& payment : liveOf("workshop_payments", projectId)) paid.add(payment.payload);
  for (const SyncRecord& payment : liveOf("supplier_payments", projectId)) paid.add(payment.payload);
  if (const auto statement = latestStatement(projectId)) {
    // Names of the project's live workshops and suppliers, used to recognise statement items that
    // stand for them.
    std::set<QString> parties;
    for (const SyncRecord& workshop : liveOf("workshops", projectId))
      parties.insert(workshop.payload.value(QStringLiteral("name")).toString());
    for (const SyncRecord& supplier : liveOf("suppliers", projectId))
      parties.insert(supplier.payload.value(QStringLiteral("name")).toString());
    for (const SyncRecord& item :
         m_records.liveWhere("statement_items", "statement_id", QString::fromStdString(statement->id))) {
      // An item named exactly like a party is skipped because that party's payments are already in
      // the sum; adding it would count the expense twice.
      if (parties.count(item.payload.value(QStringLiteral("description")).toString()) > 0) continue;
      paid.usd += item.payload.value(QStringLiteral("amount_usd")).toDouble();
      paid.syp += item.payload.value(QStringLiteral("amount_syp")).toDouble();
    }
    // The fee is taken on payments and extra items together, so it must follow the loop above. At
    // 10 percent, 1000 USD paid becomes 1100. A statement without the field adds no fee.
    const double fee = statement->payload.value(QStringLiteral("execution_fee_percent")).toDouble() / 100;
    paid.usd += paid.usd * fee;
    paid.syp += paid.syp * fee;
  }
  Pair balance{received.usd - paid.usd, received.syp - paid.syp};
  for (const SyncRecord& conversion : liveOf("conversions", projectId)) {
    // Buying dollars raises the USD balance and lowers the SYP one: 100 USD for 1500000 SYP gives
    // +100 and -1500000. Another type moves both the opposite way. Received and paid are not
    // touched.
    const double sign = text(conversion.payload, "type") == "buy_usd" ? -1 : 1;
    balance.usd -= sign * conversion.payload.value(QStringLiteral("amount_usd")).toDouble();
    balance.syp += sign * conversion.payload.value(QStringLiteral("amount_syp")).toDouble();
  }
  return QJsonObject{{QStringLiteral("received"), received.json()},
                     {QStringLiteral("paid"), paid.json()},
                     {QStringLiteral("balance"), balance.json()}};
}

QJsonObject ProjectRecordBook::projectsPage(int page, int perPage, bool includeSummary) const {
  const std::vector<SyncRecord> projects = liveOf("projects", "");
  // Must come before the division below, which would fail for 0.
  perPage = std::max(1, perPage);
  // Rounds up: 31 projects at 15 per page give (31 + 14) / 15 = 3 pages. With no projects there is
  // still one, empty page.
  const int lastPage = std::max(1, static_cast<int>((projects.size() + perPage - 1) / perPage));
  QJsonArray data;
  // Page 2 at 15 per page starts at index 15. A page below 1 starts at the first project, and one
  // past the end gives empty data.
  const std::size_t from = static_cast<std::size_t>(std::max(0, page - 1)) * perPage;
  for (std::size_t i = from; i < projects.size() && i < from + perPage; ++i) {
    QJsonObject row = projects[i].payload;
    row.insert(QStringLiteral("id"), QString::fromStdString(projects[i].id));
    // A summary reads several tables for its project, so it is computed only on request and only
    // for the rows of this page.
    if (includeSummary) row.insert(QStringLiteral("summary"), summaryOf(projects[i].id));
    data.append(row);
  }
  const QJsonValue next = page < lastPage ? QJsonValue(QStringLiteral("/api/v1/projects?page=%1").arg(page + 1))
                                          : QJsonValue(QJsonValue::Null);
  return QJsonObject{
      {QStringLiteral("data"), data},
      {QStringLiteral("links"), QJsonObject{{QStringLiteral("next"), next}}},
      {QStringLiteral("meta"), QJsonObject{{QStringLiteral("current_page"), page},
                                           {QStringLiteral("last_page"), lastPage},
                                           {QStringLiteral("per_page"), perPage},
                                           {QStringLiteral("total"), static_cast<int>(projects.size())}}},
  };
}

// Returns labelled slices per currency, or nothing when no live project has this id, which the
// route answers with 404.
std::optional<QJsonObject> ProjectRecordBook::expenseBreakdown(const std::string& projectId) const {
  const std::vector<SyncRecord> projects = liveOf("projects", "");
  if (std::none_of(projects.begin(), projects.end(), [&](const SyncRecord& p) { return p.id == projectId; }))
    return std::nullopt;
  QJsonArray usd;
  QJsonArray syp;
  double usdSum = 0;
  double sypSum = 0;
  // Adds a slice only for a positive amount, so a party paid only in USD does not appear under
  // SYP. The running sums cover just the slices added and are the base for the fee.
  auto addSlice = [&](const QString& label, const Pair& pair) {
    if (pair.usd > 0) {
      usd.append(QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("value"), pair.usd}});
      usdSum += pair.usd;
    }
    if (pair.syp > 0) {
      syp.append(QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("value"), pair.syp}});
      sypSum += pair.syp;
    }
  };
  std::set<QString> parties;
  auto addParties = [&](const char* table, const char* payments, const char* key, const QString& prefix) {
    // The project's payments are read once and then matched to each party by `key`. A payment
    // whose party is not live gets no slice.
    const std::vector<SyncRecord> paymentRows = liveOf(payments, projectId);
    for (const SyncRecord& party : liveOf(table, projectId)) {
      const QString name = party.payload.value(QStringLiteral("name")).toString();
      // The name is noted even when nothing was paid, so a statement item with that name is still
      // left out below.
      parties.insert(name);
      Pair sum;
      for (const SyncRecord& payment : paymentRows) {
        if (text(payment.payload, key) == party.id) sum.add(payment.payload);
      }
      addSlice(prefix + name, sum);
    }
  };
  // Both calls must come before the statement is read, since they fill the names and sums it
  // relies on.
  addParties("workshops", "workshop_payments", "workshop_id", QStringLiteral("ورشة: "));
  addParties("suppliers", "supplier_payments", "supplier_id", QStringLiteral("مورد: "));
  if (const auto statement = latestStatement(projectId)) {
    for (const SyncRecord& item :
         m_records.liveWhere("statement_items", "statement_id", QString::fromStdString(statement->id))) {
      const QString description = item.payload.value(QStringLiteral("description")).toString();
      if (parties.count(description) > 0) continue;
      addSlice(QStringLiteral("بند إضافي: ") + description,
               Pair{item.payload.value(QStringLiteral("amount_usd")).toDouble(),
                    item.payload.value(QStringLiteral("amount_syp")).toDouble()});
    }
    const double percent = statement->payload.value(QStringLiteral("execution_fee_percent")).toDouble();
    const QString label = QStringLiteral("أجور التنفيذ (") + percentText(percent) + QStringLiteral("%)");
    // Computed last, from the finished sums: slices of 1500 and 500 USD at 10 percent give a fee
    // slice of 200 labelled "10.0%". At 0 percent addSlice drops it.
    const Pair fee{usdSum * percent / 100, sypSum * percent / 100};
    addSlice(label, fee);
  }
  return QJsonObject{{QStringLiteral("usd"), usd}, {QStringLiteral("syp"), syp}};
}

// Both handlers hold a share of the book, so it lives as long as the routes even when the caller
// ignores the returned pointer.
std::shared_ptr<ProjectRecordBook> installProjectReadModels(StandinServer& server) {
  auto book = std::make_shared<ProjectRecordBook>(server.syncRecords());
  server.route("GET", "/projects", [book](const StandinRequest& request) {
    const int page = std::max(1, queryNumber(request, "page", 1));
    // Out-of-range sizes are pulled to the limit, text is replaced by the default: per_page=500
    // gives 100, per_page=abc gives 15.
    const int perPage = std::clamp(queryNumber(request, "per_page", 15), 1, 100);
    // Only the exact text "true" turns summaries on; "1" or "True" does not.
    const bool summaries = request.queryValue("include_summary").value_or("false") == "true";
    return StandinResponse::json(200, book->projectsPage(page, perPage, summaries));
  });
  server.route("GET", "/projects/{id}/expense-breakdown", [book](const StandinRequest& request) {
    const auto breakdown = book->expenseBreakdown(request.params.at("id"));
    if (!breakdown) return StandinResponse::error(404, "NOT_FOUND", "المشروع غير موجود");
    return StandinResponse::json(200, *breakdown);
  });
  return book;
}

}  // namespace korvane::standin
