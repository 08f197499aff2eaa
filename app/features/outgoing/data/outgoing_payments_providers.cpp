#include "features/outgoing/data/outgoing_payments_providers.h"

#include <QDebug>
#include <QPointer>

#include "core/network/api_exception.h"
#include "core/network/network_providers.h"
#include "core/state/stream_map.h"
#include "features/outgoing/data/outgoing_payments_merge.h"
#include "shared_providers/database_providers.h"

namespace korvane {

ServerOutgoingTotal::ServerOutgoingTotal(OutgoingRemoteDataSource& source, QString projectId)
    : m_source(source), m_projectId(std::move(projectId)) {
  _fetch();
}

QCoro::Task<> ServerOutgoingTotal::_fetch() {
  const QPointer<ServerOutgoingTotal> self(this);
  std::optional<DualAmount> total;
  try {
    auto request = m_source.fetchTotal(QString(m_projectId));
    total = co_await request;
  } catch (const ApiException& e) {
    // The page shows the local total instead; nothing reaches the user.
    qDebug() << "the server's outgoing total could not be read:" << e.what();
  } catch (const OutgoingFormatException& e) {
    qDebug() << "the server's outgoing total could not be read:" << e.what();
  } catch (...) {
    if (self) setState(AsyncValue<std::optional<DualAmount>>::error(std::current_exception()));
    co_return;
  }
  if (self) setState(AsyncValue<std::optional<DualAmount>>::data(total));
}

std::optional<DualAmount> ServerOutgoingTotal::shownTotal(const AsyncValue<std::optional<DualAmount>>& server,
                                                          const AsyncValue<DualAmount>& local) {
  if (local.hasError() || !local.hasValue()) return std::nullopt;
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
      return std::make_unique<OutgoingPaymentsTotal>(
          mapStream(_buildOutgoingPaymentsStream(ref.scope().read(databaseProvider).paymentsDao(), projectId),
                    &outgoingPaymentsTotal));
    }};

const ProviderFamily<ServerOutgoingTotal, QString> serverOutgoingTotalProvider{
    "serverOutgoingTotalProvider", [](ProviderRef& ref, const QString& projectId) {
      return std::make_unique<ServerOutgoingTotal>(ref.scope().read(outgoingRemoteDataSourceProvider), projectId);
    }};

}  // namespace korvane
