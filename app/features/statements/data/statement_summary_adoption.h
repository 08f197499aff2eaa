#pragma once

// How the server's figures of a statement are laid over the local ones. The
// server's totals replace the local totals; its percentage and its lists
// replace the local ones only when it sent them. Nothing is compared: the
// server's amounts are taken as they come.

#include <optional>

#include "core/state/async_value.h"
#include "features/statements/data/server_statement_summary.h"
#include "features/statements/domain/statement_computation.h"

namespace korvane {

StatementComputation adoptServerSummary(const StatementComputation& local, const ServerStatementSummary& server);

// The figures to show: the local state unchanged while the server has never
// answered; otherwise the local state (loading, data or failure) with the
// last server answer laid over whatever value it holds.
AsyncValue<StatementComputation> adoptStatementComputation(const AsyncValue<StatementComputation>& local,
                                                           const std::optional<ServerStatementSummary>& lastServer);

}  // namespace korvane
