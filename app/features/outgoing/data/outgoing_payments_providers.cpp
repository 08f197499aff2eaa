/*
 * Wires the outgoing payments of a project to the page: a live merged list, a local total computed
 * from the same kind of stream, and a total fetched from the server. Expected failures of the
 * server become "no pair", so that shownTotal can fall back to the local figure, while other
 * exceptions travel on into the figure's state.
 */
#include "features/outgoing/data/outgoing_payments_providers.h"

#include <QDebug>

#include "core/network/api_exception.h"
#include "core/network/network_providers.h"
#include "core/state/stream_map.h"
#include "features/outgoing/data/outgoing_payments_merge.h"
#include "features/sync/data/server_figures_refresh_provider.h"
#include "shared_providers/database_providers.h"

namespace korvane {

namespace {

// The server's pair, or none when the server could not give one; any other
// failure is a fault of the program and goes on to the figure.
QCoro::Task<std::optional<DualAmount>> _fetch(OutgoingRemoteDataSource& source, QString projectId) {
  // The source is held by reference across the wait and must outlive the fetch; the project id is
  // the coroutine's own copy.
  try {
    auto request = source.fetchTotal(projectId);
    co_return co_await request;
  } catch (const ApiException& e) {
    // The page shows the local total instead; nothing reaches the user.
    qDebug() << "the server's outgoing total could not be read:" << e.what();
  } catch (const OutgoingFormatException& e) {
    qDebug() << "the server's outgoing total could not be read:" << e.what();
  }
  co_return std::nullopt;
}

}  // namespace

// The callback is kept for later fetches, so it owns its copy of the project id and refers to the
// data source, which has to outlive this object.
ServerOutgoingTotal::ServerOutgoingTotal(RefreshTrigger* trigger, OutgoingRemoteDataSource& source,
                                         const QString& projectId)
    : ServerFigure(
          trigger, [&source, projectId] { return _fetch(source, projectId); }, nullptr,
          ServerFigureFailure::dropValue) {}

std::optional<DualAmount> ServerOutgoingTotal::shownTotal(const AsyncValue<std::optional<DualAmount>>& server,
                                                          const AsyncValue<DualAmount>& local) {
  // The local total decides whether anything is shown at all: until it has a value, even a server
  // pair that has already arrived is held back.
  if (local.hasError() || !local.hasValue()) return std::nullopt;
  // There are two levels of "none" here: the fetch may have no value yet, or it may have ended
  // without a pair. Both must be ruled out before the double dereference.
  if (!server.isLoading() && !server.hasError() && server.value() && *server.value()) return **server.value();
  return *local.value();
}

const Provider<OutgoingRemoteDataSource> outgoingRemoteDataSourceProvider{
    "outgoingRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_unique<OutgoingRemoteDataSource>(ref.scope().read(apiClientProvider)); }};

const ProviderFamily<OutgoingPayments, QString> outgoingPaymentsProvider{
    "outgoingPaymentsProvider", [](ProviderRef& ref, const QString& projectId) {
      return std::make_unique<OutgoingPayments>(
          _buildOutgoingPaymentsStream(ref.scope().read(databaseProvider).paymentsDao(), projectId));
    }};

const ProviderFamily<OutgoingPaymentsTotal, QString> outgoingPaymentsTotalProvider{
    "outgoingPaymentsTotalProvider", [](ProviderRef& ref, const QString& projectId) {
      // The total has a merged stream of its own, so it works whether or not anyone holds the
      // list's provider.
      return std::make_unique<OutgoingPaymentsTotal>(
          mapStream(_buildOutgoingPaymentsStream(ref.scope().read(databaseProvider).paymentsDao(), projectId),
                    &outgoingPaymentsTotal));
    }};

const ProviderFamily<ServerOutgoingTotal, QString> serverOutgoingTotalProvider{
    "serverOutgoingTotalProvider", [](ProviderRef& ref, const QString& projectId) {
      ProviderScope& scope = ref.scope();
      return std::make_unique<ServerOutgoingTotal>(&scope.read(serverFiguresRefreshProvider),
                                                   scope.read(outgoingRemoteDataSourceProvider), projectId);
    }};

}  // namespace korvane
