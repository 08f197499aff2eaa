#pragma once

// The project read models of the stand-in: GET "/projects" (with
// "include_summary", paged by "page" and "per_page") and GET
// "/projects/{id}/expense-breakdown", computed on every request from the
// records it is given: wire records by table name ("projects",
// "funder_payments", "workshops", "workshop_payments", "suppliers",
// "supplier_payments", "conversions", "statements", "statement_items").
// Safe to use from tests while the server runs: every method locks.
//
//   auto book = installProjectReadModels(server);
//   book->put("projects", "p-1", QJsonObject{{"name", "برج"}});
//   book->put("funder_payments", "f-1", QJsonObject{{"project_id", "p-1"}, {"amount", 1000}, {"currency", "USD"}});

#include <QJsonObject>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server_standin/standin_endpoints.h"

namespace korvane::standin {

class ProjectRecordBook {
 public:
  // Adds or replaces a record; a deleted one stops counting.
  void put(const std::string& table, const std::string& id, QJsonObject record, bool isDeleted = false);
  void clear();

  // One page of the project list, newest put last; summaries when asked.
  QJsonObject projectsPage(int page, int perPage, bool includeSummary) const;
  // {"usd": [slices], "syp": [slices]}; none for an unknown project.
  std::optional<QJsonObject> expenseBreakdown(const std::string& projectId) const;

 private:
  struct Record {
    std::string id;
    QJsonObject fields;
  };
  std::vector<Record> liveOf(const std::string& table, const std::string& projectId) const;
  std::optional<Record> latestStatement(const std::string& projectId) const;
  QJsonObject summaryOf(const std::string& projectId) const;

  mutable std::mutex m_mutex;
  // table -> records in the order they were first put
  std::map<std::string, std::vector<std::pair<Record, bool>>> m_tables;
};

}  // namespace korvane::standin
