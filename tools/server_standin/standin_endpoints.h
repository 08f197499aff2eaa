#pragma once

// The endpoint modules of the stand-in, one file each. Add a module's install
// function here and call it from installStandardEndpoints.

namespace korvane::standin {

class StandinServer;

// POST "/auth/login", POST "/auth/logout".
void installAuthEndpoints(StandinServer& server);

// POST "/sync/push", GET "/sync/pull", GET "/<collection>/<id>" of the synced tables.
void installSyncEndpoints(StandinServer& server);

void installStandardEndpoints(StandinServer& server);

}  // namespace korvane::standin
