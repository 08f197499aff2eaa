#pragma once

// The project read models of the stand-in: GET "/projects" (with
// "include_summary", paged by "page" and "per_page") and GET
// "/projects/{id}/expense-breakdown", computed on every request from the
// synced records the stand-in keeps (what the devices pushed), the way the
// server computes them: projects, funder, workshop and supplier payments,
// workshops, suppliers, conversions, the latest statement and its items.
// The book only reads those records; its put stands for another device's push.
//
//   auto book = installProjectReadModels(server);
//   book->put("projects", "p-1", QJsonObject{{"name", "برج"}});
//   book->put("funder_payments", "f-1", QJsonObject{{"project_id", "p-1"}, {"amount", 1000}, {"currency", "USD"}});

#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

#include "server_standin/standin_endpoints.h"
#include "server_standin/sync_records.h"

namespace korvane::standin {

class ProjectRecordBook {
 public:
  explicit ProjectRecordBook(SyncRecordStore& records) : m_records(records) {}

  // A record as if a device had pushed it; a deleted one stops counting.
  void put(const std::string& table, const std::string& id, QJsonObject record, bool isDeleted = false);

  // One page of the live projects, oldest first; summaries when asked.
  QJsonObject projectsPage(int page, int perPage, bool includeSummary) const;
  // {"usd": [slices], "syp": [slices]}; none for an unknown or deleted project.
  std::optional<QJsonObject> expenseBreakdown(const std::string& projectId) const;

 private:
  // The live records of a table, oldest first; of one project unless projectId is empty.
  std::vector<SyncRecord> liveOf(const std::string& table, const std::string& projectId) const;
  std::optional<SyncRecord> latestStatement(const std::string& projectId) const;
  QJsonObject summaryOf(const std::string& projectId) const;

  SyncRecordStore& m_records;
};

}  // namespace korvane::standin
