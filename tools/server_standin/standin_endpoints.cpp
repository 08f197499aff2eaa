#include "server_standin/standin_endpoints.h"

namespace korvane::standin {

void installStandardEndpoints(StandinServer& server) {
  installAuthEndpoints(server);
  installSyncEndpoints(server);
}

}  // namespace korvane::standin
