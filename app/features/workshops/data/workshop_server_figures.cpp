/*
 * Builds the providers that fetch the server's workshop figures, and chooses between server and
 * local values for display. A settlement fetch has a gate on the pushed flag, then asks the remote
 * data source and merges the local items' times into the answer. AdoptedWorkshopSettlement listens
 * to that figure and to the local settlement and republishes one of them. The fetch functions keep
 * references to objects read from the provider scope, so the data source and repository must
 * outlive them.
 */
#include "features/workshops/data/workshop_server_figures.h"

#include <qcoro/qcorofuture.h>

#include "core/network/network_providers.h"
#include "core/state/stream_first.h"
#include "features/sync/data/server_figures_refresh_provider.h"

namespace korvane {

namespace {

// The reason, WorkshopNotPushedYet, travels as an exception pointer inside ServerFigureGateClosed,
// so a closed gate differs by type from a failed request.
QCoro::Task<void> requirePushedWorkshop(QFuture<bool> pushed) {
  const bool isPushed = co_await pushed;
  if (!isPushed) throw ServerFigureGateClosed{std::make_exception_ptr(WorkshopNotPushedYet())};
}

// The server's settlement, then the local items as they are at that moment.
// The item stream is made before the request so that nothing of the
// repository is touched after it.
QCoro::Task<WorkshopSettlement> fetchMergedSettlement(WorkshopsRemoteDataSource& source,
                                                      Stream<std::vector<ContractItem>> localItems,
                                                      QString workshopId) {
  auto request = source.fetchSettlement(workshopId);
  WorkshopSettlement server = co_await request;
  // Reached only after the server has answered; if the request throws, the local items are not
  // read at all.
  auto items = firstValueOf(std::move(localItems));
  const std::vector<ContractItem> local = co_await items;
  co_return withLocalItemTimes(std::move(server), local);
}

}  // namespace

AdoptedWorkshopSettlement::AdoptedWorkshopSettlement(std::shared_ptr<ServerWorkshopSettlement> server,
                                                     std::shared_ptr<WorkshopSettlementValue> local)
    : m_server(std::move(server)), m_local(std::move(local)) {
  QObject::connect(m_server.get(), &NotifierBase::changed, this, [this] { update(); });
  QObject::connect(m_local.get(), &NotifierBase::changed, this, [this] { update(); });
  // Sets the first state, since the two connections only react to later changes.
  update();
}

void AdoptedWorkshopSettlement::update() {
  const std::optional<WorkshopSettlement>& server = m_server->state().value();
  // While the server has no value, even because its fetch failed, the local state shows through,
  // loading or error included. Once it has one, a local change still runs this but sets the
  // server's value again.
  setState(server ? AsyncValue<WorkshopSettlement>::data(*server) : m_local->state());
}

const Provider<WorkshopsRemoteDataSource> workshopsRemoteDataSourceProvider{
    "workshopsRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_unique<WorkshopsRemoteDataSource>(ref.scope().read(apiClientProvider)); }};

const ProviderFamily<ServerWorkshopSummaries, QString> serverWorkshopSummariesProvider{
    "serverWorkshopSummariesProvider", [](ProviderRef& ref, const QString& projectId) {
      ProviderScope& scope = ref.scope();
      WorkshopsRemoteDataSource& source = scope.read(workshopsRemoteDataSourceProvider);
      return std::make_unique<ServerWorkshopSummaries>(&scope.read(serverFiguresRefreshProvider), [&source, projectId] {
        return source.fetchProjectSummaries(projectId);
      });
    }};

const ProviderFamily<ServerWorkshopSettlement, QString> serverWorkshopSettlementProvider{
    "serverWorkshopSettlementProvider", [](ProviderRef& ref, const QString& workshopId) {
      ProviderScope& scope = ref.scope();
      WorkshopsRemoteDataSource& source = scope.read(workshopsRemoteDataSourceProvider);
      WorkshopRepository& repository = scope.read(workshopRepositoryProvider);
      return std::make_unique<ServerWorkshopSettlement>(
          &scope.read(serverFiguresRefreshProvider),
          [&source, &repository, workshopId] {
            // This lambda is not a coroutine itself: it hands workshopId by value to one, whose
            // frame then owns the id while the request is pending.
            return fetchMergedSettlement(source, repository.watchContractItems(workshopId), workshopId);
          },
          [&repository, workshopId] { return requirePushedWorkshop(repository.isPushed(workshopId)); });
    }};

const ProviderFamily<AdoptedWorkshopSettlement, QString> adoptedWorkshopSettlementProvider{
    "adoptedWorkshopSettlementProvider", [](ProviderRef& ref, const QString& workshopId) {
      ProviderScope& scope = ref.scope();
      return std::make_unique<AdoptedWorkshopSettlement>(scope.get(serverWorkshopSettlementProvider, workshopId),
                                                         scope.get(workshopSettlementProvider, workshopId));
    }};

WorkshopCardFigure workshopCardFigureOf(const AsyncValue<WorkshopSummaries>& server,
                                        const AsyncValue<WorkshopCardFigures>& local, const QString& workshopId) {
  return preferServerEntry<WorkshopCardFigure>(server, local, workshopId, [](const WorkshopSummary& summary) {
    // Filled by position with the count first, whereas fetchProjectSummaries fills WorkshopSummary
    // with the paid amount first.
    return WorkshopCardFigure{summary.contractItemCount, summary.paid};
  });
}

}  // namespace korvane
