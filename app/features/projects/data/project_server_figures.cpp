/*
 * Wires the server's project figures into providers and picks between them and the local figures.
 * The totals are fetched on the refresh trigger; each breakdown listens to the totals and
 * refetches once they settle, behind a gate that asks both the local database and the totals'
 * current answer. The breakdown shares ownership of the totals, and its gate depends on that.
 */
#include "features/projects/data/project_server_figures.h"

#include <qcoro/qcorofuture.h>

#include "core/network/network_providers.h"
#include "features/sync/data/server_figures_refresh_provider.h"
#include "shared_providers/database_providers.h"

namespace korvane {

namespace {

// The breakdown exists on the server only for a project that this device
// has seen acknowledged (a server id) and that the server's totals list.
QCoro::Task<void> requireListedProject(QFuture<bool> pushed, bool listed) {
  // The caller works out listed before this wait, so a change of the totals during the database
  // lookup does not alter this decision.
  const bool isPushed = co_await pushed;
  if (!isPushed || !listed) throw ServerFigureGateClosed{std::make_exception_ptr(ProjectNotPushedYet())};
}

// The error test comes first: a failed local figure yields nothing, even if an earlier value is
// still held beside the error.
template <typename T>
std::optional<T> localWhenUsable(const AsyncValue<T>& local) {
  if (local.hasError()) return std::nullopt;
  return local.value();
}

}  // namespace

// The base gets a null trigger because the connection below takes its place; passing the refresh
// trigger as well would start a second request, before the totals had settled.
ServerProjectExpenseBreakdown::ServerProjectExpenseBreakdown(std::shared_ptr<ServerProjectTotals> totals, Fetch fetch,
                                                             Gate gate)
    : ServerFigure(nullptr, std::move(fetch), std::move(gate)), m_totals(std::move(totals)) {
  // Built again whenever the server totals settle: they follow the refresh
  // trigger, so one trigger means one breakdown request, after the totals.
  QObject::connect(m_totals.get(), &NotifierBase::changed, this, [this] {
    // Changes into the loading state are passed over. A failed totals fetch also counts as settled
    // and leads to a refresh.
    if (!m_totals->state().isLoading()) refresh();
  });
}

const Provider<ProjectsRemoteDataSource> projectsRemoteDataSourceProvider{
    "projectsRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_unique<ProjectsRemoteDataSource>(ref.scope().read(apiClientProvider)); }};

const ProviderFamily<ServerProjectTotals, std::monostate> serverProjectTotalsProvider{
    "serverProjectTotalsProvider", [](ProviderRef& ref, const std::monostate&) {
      ProviderScope& scope = ref.scope();
      ProjectsRemoteDataSource& source = scope.read(projectsRemoteDataSourceProvider);
      return std::make_unique<ServerProjectTotals>(&scope.read(serverFiguresRefreshProvider),
                                                   [&source] { return source.fetchSummaries(); });
    }};

const ProviderFamily<ServerProjectExpenseBreakdown, QString> serverProjectExpenseBreakdownProvider{
    "serverProjectExpenseBreakdownProvider", [](ProviderRef& ref, const QString& projectId) {
      ProviderScope& scope = ref.scope();
      ProjectsRemoteDataSource& source = scope.read(projectsRemoteDataSourceProvider);
      ProjectsDao& projects = scope.read(projectsDaoProvider).get();
      std::shared_ptr<ServerProjectTotals> totals = scope.get(serverProjectTotalsProvider, std::monostate{});
      // The raw pointer must be taken before totals is moved into the figure below. The gate may
      // use it because the figure that holds the gate also holds the shared pointer.
      ServerProjectTotals* server = totals.get();
      return std::make_unique<ServerProjectExpenseBreakdown>(
          std::move(totals), [&source, projectId] { return source.fetchExpenseBreakdown(projectId); },
          [&projects, server, projectId] {
            // Read each time the gate runs, not when the provider is built. Until the totals have
            // a value, listed is empty and the gate stays closed.
            const std::optional<ServerProjectTotalsMap>& listed = server->state().value();
            return requireListedProject(projects.isPushed(projectId), listed && listed->contains(projectId));
          });
    }};

std::optional<ProjectTotals> chooseProjectTotals(const AsyncValue<ServerProjectTotalsMap>& server,
                                                 const AsyncValue<ProjectTotals>& local, const QString& projectId) {
  // A server answer that lacks this project does not count as zero totals: with only project A
  // listed, a request for B falls through to B's local figure.
  if (const auto& listed = server.value(); listed && listed->contains(projectId)) return listed->value(projectId);
  return localWhenUsable(local);
}

std::optional<ExpenseBreakdown> chooseExpenseBreakdown(const AsyncValue<ExpenseBreakdown>& server,
                                                       const AsyncValue<ExpenseBreakdown>& local) {
  // No id lookup is needed, since the server figure already belongs to a single project.
  if (server.value()) return server.value();
  return localWhenUsable(local);
}

}  // namespace korvane
