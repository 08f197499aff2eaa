#pragma once

// The project figures the server computes from everything every device has
// pushed: the totals of every project it lists (GET "/projects" with
// summaries, page by page) and one project's expense breakdown.

#include <QMap>
#include <QString>

#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "features/projects/domain/project_totals.h"

namespace korvane {

class ApiClient;

// Project id -> the server's totals, for every project it listed with a summary.
using ServerProjectTotalsMap = QMap<QString, ProjectTotals>;

// The breakdown answer was not an object.
class ProjectFiguresFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The server does not list the project (yet): no breakdown is asked for.
class ProjectNotPushedYet : public std::runtime_error {
 public:
  ProjectNotPushedYet();
};

class ProjectsRemoteDataSource {
 public:
  // A server that keeps sending a next link cannot keep a fetch going for
  // ever: at most this many pages, and a page that lists no id not seen
  // before ends it.
  static constexpr int kMaxSummaryPages = 50;

  explicit ProjectsRemoteDataSource(ApiClient& client) : m_client(client) {}

  QCoro::Task<ServerProjectTotalsMap> fetchSummaries();
  QCoro::Task<ExpenseBreakdown> fetchExpenseBreakdown(QString projectId);

 private:
  ApiClient& m_client;
};

}  // namespace korvane
