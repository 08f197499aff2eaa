#pragma once

// The server's figures of the projects and the rule by which screens choose
// between them and the local computation:
//   - serverProjectTotalsProvider: the totals of every project the server
//     lists, fetched again on each serverFiguresRefreshProvider trigger;
//   - serverProjectExpenseBreakdownProvider(id): one project's breakdown,
//     fetched again whenever the server totals settle (so after every
//     trigger too); never asked for while the project is not pushed or not
//     listed by the server (ProjectNotPushedYet).
// Both keep their last answer through a later failed fetch. Auto-disposed
// single providers are families with no key:
//
//   auto server = scope.get(serverProjectTotalsProvider, {});
//   auto breakdown = scope.get(serverProjectExpenseBreakdownProvider, projectId);

#include <QString>

#include <memory>
#include <optional>
#include <variant>

#include "core/state/async_value.h"
#include "core/state/provider_scope.h"
#include "core/state/server_figure.h"
#include "features/projects/data/projects_remote_data_source.h"
#include "features/projects/domain/project_totals.h"

namespace korvane {

class ServerProjectTotals : public ServerFigure<ServerProjectTotalsMap> {
 public:
  using ServerFigure::ServerFigure;
};

class ServerProjectExpenseBreakdown : public ServerFigure<ExpenseBreakdown> {
 public:
  ServerProjectExpenseBreakdown(std::shared_ptr<ServerProjectTotals> totals, Fetch fetch, Gate gate);

 private:
  std::shared_ptr<ServerProjectTotals> m_totals;
};

extern const Provider<ProjectsRemoteDataSource> projectsRemoteDataSourceProvider;
extern const ProviderFamily<ServerProjectTotals, std::monostate> serverProjectTotalsProvider;
extern const ProviderFamily<ServerProjectExpenseBreakdown, QString> serverProjectExpenseBreakdownProvider;

// The choice rule: the server's entry for the project once the server has
// answered with one (kept through later failures), else the local figure;
// none while the local figure is loading for the first time or failed.
std::optional<ProjectTotals> chooseProjectTotals(const AsyncValue<ServerProjectTotalsMap>& server,
                                                 const AsyncValue<ProjectTotals>& local, const QString& projectId);
std::optional<ExpenseBreakdown> chooseExpenseBreakdown(const AsyncValue<ExpenseBreakdown>& server,
                                                       const AsyncValue<ExpenseBreakdown>& local);

}  // namespace korvane
