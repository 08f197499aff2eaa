#pragma once

// How the all-payments page reaches the outgoing payments of a project: the
// live merged list, its local total, and the server's total. Each family
// member lives while someone holds it:
//
//   auto rows = scope.get(outgoingPaymentsProvider, projectId);
//   auto server = scope.get(serverOutgoingTotalProvider, projectId);
//   // the footer: server->state().value() when it holds a pair, else the local total

#include <QString>

#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider_scope.h"
#include "core/state/server_figure.h"
#include "features/outgoing/data/outgoing_remote_data_source.h"
#include "features/outgoing/domain/outgoing_payment.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using OutgoingPayments = StreamValue<std::vector<OutgoingPayment>>;
using OutgoingPaymentsTotal = StreamValue<DualAmount>;

// The server's total of one project, fetched when built and again after
// every sync cycle that changed something (serverFiguresRefreshProvider): the
// pair the server gave, or none when the request failed or the answer was
// not an object. While a fetch runs the value counts as none. A fault of the
// program itself becomes the error of the value.
class ServerOutgoingTotal : public ServerFigure<std::optional<DualAmount>> {
 public:
  ServerOutgoingTotal(RefreshTrigger* trigger, OutgoingRemoteDataSource& source, const QString& projectId);

  // The server total when it holds a pair, else the local one; none while the
  // local total has no value. Both currencies always come from one source.
  static std::optional<DualAmount> shownTotal(const AsyncValue<std::optional<DualAmount>>& server,
                                              const AsyncValue<DualAmount>& local);
};

extern const Provider<OutgoingRemoteDataSource> outgoingRemoteDataSourceProvider;
// The merged list, newest date first.
extern const ProviderFamily<OutgoingPayments, QString> outgoingPaymentsProvider;
// The local total of the merged list, whatever a page filters.
extern const ProviderFamily<OutgoingPaymentsTotal, QString> outgoingPaymentsTotalProvider;
extern const ProviderFamily<ServerOutgoingTotal, QString> serverOutgoingTotalProvider;

}  // namespace korvane
