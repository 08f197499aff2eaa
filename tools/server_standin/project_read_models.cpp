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
  void add(const QJsonObject& payment) {
    const double amount = payment.value(QStringLiteral("amount")).toDouble();
    (payment.value(QStringLiteral("currency")).toString() == QStringLiteral("SYP") ? syp : usd) += amount;
  }
  QJsonObject json() const { return QJsonObject{{QStringLiteral("usd"), usd}, {QStringLiteral("syp"), syp}}; }
};

std::string text(const QJsonObject& record, const char* key) {
  return record.value(QString::fromUtf8(key)).toString().toStdString();
}

// The shortest text that reads back to the same value, "10.0" for whole ones.
QString percentText(double percent) {
  QString shortest = QString::number(percent, 'g', QLocale::FloatingPointShortest);
  if (!shortest.contains(u'.') && !shortest.contains(u'e')) shortest += QStringLiteral(".0");
  return shortest;
}

int queryNumber(const StandinRequest& request, const std::string& key, int fallback) {
  bool ok = false;
  const int value = QString::fromStdString(request.queryValue(key).value_or("")).toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

void ProjectRecordBook::put(const std::string& table, const std::string& id, QJsonObject record, bool isDeleted) {
  std::lock_guard lock(m_mutex);
  auto& records = m_tables[table];
  for (auto& [existing, deleted] : records) {
    if (existing.id == id) {
      existing.fields = std::move(record);
      deleted = isDeleted;
      return;
    }
  }
  records.push_back({Record{id, std::move(record)}, isDeleted});
}

void ProjectRecordBook::clear() {
  std::lock_guard lock(m_mutex);
  m_tables.clear();
}

std::vector<ProjectRecordBook::Record> ProjectRecordBook::liveOf(const std::string& table,
                                                                 const std::string& projectId) const {
  std::vector<Record> result;
  auto it = m_tables.find(table);
  if (it == m_tables.end()) return result;
  for (const auto& [record, deleted] : it->second) {
    if (!deleted && (projectId.empty() || text(record.fields, "project_id") == projectId)) result.push_back(record);
  }
  return result;
}

std::optional<ProjectRecordBook::Record> ProjectRecordBook::latestStatement(const std::string& projectId) const {
  std::optional<Record> latest;
  for (const Record& statement : liveOf("statements", projectId)) {
    if (!latest || text(statement.fields, "date") > text(latest->fields, "date")) latest = statement;
  }
  return latest;
}

QJsonObject ProjectRecordBook::summaryOf(const std::string& projectId) const {
  Pair received;
  Pair paid;
  for (const Record& payment : liveOf("funder_payments", projectId)) received.add(payment.fields);
  for (const Record& payment : liveOf("workshop_payments", projectId)) paid.add(payment.fields);
  for (const Record& payment : liveOf("supplier_payments", projectId)) paid.add(payment.fields);
  if (const auto statement = latestStatement(projectId)) {
    std::set<QString> parties;
    for (const Record& workshop : liveOf("workshops", projectId))
      parties.insert(workshop.fields.value(QStringLiteral("name")).toString());
    for (const Record& supplier : liveOf("suppliers", projectId))
      parties.insert(supplier.fields.value(QStringLiteral("name")).toString());
    for (const Record& item : liveOf("statement_items", "")) {
      if (text(item.fields, "statement_id") != statement->id) continue;
      if (parties.count(item.fields.value(QStringLiteral("description")).toString()) > 0) continue;
      paid.usd += item.fields.value(QStringLiteral("amount_usd")).toDouble();
      paid.syp += item.fields.value(QStringLiteral("amount_syp")).toDouble();
    }
    const double fee = statement->fields.value(QStringLiteral("execution_fee_percent")).toDouble() / 100;
    paid.usd += paid.usd * fee;
    paid.syp += paid.syp * fee;
  }
  Pair balance{received.usd - paid.usd, received.syp - paid.syp};
  for (const Record& conversion : liveOf("conversions", projectId)) {
    const double sign = text(conversion.fields, "type") == "buy_usd" ? -1 : 1;
    balance.usd -= sign * conversion.fields.value(QStringLiteral("amount_usd")).toDouble();
    balance.syp += sign * conversion.fields.value(QStringLiteral("amount_syp")).toDouble();
  }
  return QJsonObject{{QStringLiteral("received"), received.json()},
                     {QStringLiteral("paid"), paid.json()},
                     {QStringLiteral("balance"), balance.json()}};
}

QJsonObject ProjectRecordBook::projectsPage(int page, int perPage, bool includeSummary) const {
  std::lock_guard lock(m_mutex);
  const std::vector<Record> projects = liveOf("projects", "");
  perPage = std::max(1, perPage);
  const int lastPage = std::max(1, static_cast<int>((projects.size() + perPage - 1) / perPage));
  QJsonArray data;
  const std::size_t from = static_cast<std::size_t>(std::max(0, page - 1)) * perPage;
  for (std::size_t i = from; i < projects.size() && i < from + perPage; ++i) {
    QJsonObject row = projects[i].fields;
    row.insert(QStringLiteral("id"), QString::fromStdString(projects[i].id));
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

std::optional<QJsonObject> ProjectRecordBook::expenseBreakdown(const std::string& projectId) const {
  std::lock_guard lock(m_mutex);
  const std::vector<Record> projects = liveOf("projects", "");
  if (std::none_of(projects.begin(), projects.end(), [&](const Record& p) { return p.id == projectId; }))
    return std::nullopt;
  QJsonArray usd;
  QJsonArray syp;
  double usdSum = 0;
  double sypSum = 0;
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
    const std::vector<Record> paymentRows = liveOf(payments, projectId);
    for (const Record& party : liveOf(table, projectId)) {
      const QString name = party.fields.value(QStringLiteral("name")).toString();
      parties.insert(name);
      Pair sum;
      for (const Record& payment : paymentRows) {
        if (text(payment.fields, key) == party.id) sum.add(payment.fields);
      }
      addSlice(prefix + name, sum);
    }
  };
  addParties("workshops", "workshop_payments", "workshop_id", QStringLiteral("ورشة: "));
  addParties("suppliers", "supplier_payments", "supplier_id", QStringLiteral("مورد: "));
  if (const auto statement = latestStatement(projectId)) {
    for (const Record& item : liveOf("statement_items", "")) {
      if (text(item.fields, "statement_id") != statement->id) continue;
      const QString description = item.fields.value(QStringLiteral("description")).toString();
      if (parties.count(description) > 0) continue;
      addSlice(QStringLiteral("بند إضافي: ") + description,
               Pair{item.fields.value(QStringLiteral("amount_usd")).toDouble(),
                    item.fields.value(QStringLiteral("amount_syp")).toDouble()});
    }
    const double percent = statement->fields.value(QStringLiteral("execution_fee_percent")).toDouble();
    const QString label = QStringLiteral("أجور التنفيذ (") + percentText(percent) + QStringLiteral("%)");
    const Pair fee{usdSum * percent / 100, sypSum * percent / 100};
    addSlice(label, fee);
  }
  return QJsonObject{{QStringLiteral("usd"), usd}, {QStringLiteral("syp"), syp}};
}

std::shared_ptr<ProjectRecordBook> installProjectReadModels(StandinServer& server) {
  auto book = std::make_shared<ProjectRecordBook>();
  server.route("GET", "/projects", [book](const StandinRequest& request) {
    const int page = std::max(1, queryNumber(request, "page", 1));
    const int perPage = std::clamp(queryNumber(request, "per_page", 15), 1, 100);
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
