/*
 * Lays the last server answer over the local figures. adoptServerSummary merges the values, and
 * adoptStatementComputation applies it while keeping the loading or error state.
 */
#include "features/statements/data/statement_summary_adoption.h"

namespace korvane {

// The balance is the server's own and is not recomputed. If the server sends a fee but no
// percentage, a local 10 stays beside the server's fee.
StatementComputation adoptServerSummary(const StatementComputation& local, const ServerStatementSummary& server) {
  return local.copyWith({.received = server.received,
                         .expenses = server.expenses,
                         .feePercent = server.executionFeePercent,
                         .fee = server.executionFee,
                         .conversionsNet = server.conversionImpact,
                         .balance = server.remaining,
                         .expenseRows = server.expenseRows,
                         .conversionRows = server.conversionRows});
}

AsyncValue<StatementComputation> adoptStatementComputation(const AsyncValue<StatementComputation>& local,
                                                           const std::optional<ServerStatementSummary>& lastServer) {
  // Without a local value there is nothing to lay the answer over.
  if (!lastServer || !local.hasValue()) return local;
  const auto adopted = AsyncValue<StatementComputation>::data(adoptServerSummary(*local.value(), *lastServer));
  // A recomputation or a failed one keeps showing the adopted figures, never the bare local ones.
  if (local.isLoading()) return adopted.toLoading();
  // Loading is tested first, so it wins over an error.
  if (local.hasError()) return adopted.toError(local.error());
  return adopted;
}

}  // namespace korvane
