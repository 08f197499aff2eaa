/*
 * Registers the routes each server starts with; the order counts, since the earliest matching
 * route answers a request.
 */
#include "server_standin/standin_endpoints.h"

namespace korvane::standin {

void installStandardEndpoints(StandinServer& server) {
  installAuthEndpoints(server);
  installMetaEndpoints(server);
  installSyncEndpoints(server);
  installPaymentsEndpoints(server);
  installPartyReadModels(server);
  installStatementsEndpoints(server);
}

}  // namespace korvane::standin
