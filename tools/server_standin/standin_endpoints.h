#pragma once

// The endpoint modules of the stand-in, one file each. Add a module's install
// function here and call it from installStandardEndpoints.

#include <QJsonObject>

#include <memory>
#include <vector>

#include "server_standin/standin_types.h"

namespace korvane::standin {

class StandinServer;

// POST "/auth/login", POST "/auth/logout".
void installAuthEndpoints(StandinServer& server);

// GET "/meta/enums" answering standardEnums().
void installMetaEndpoints(StandinServer& server);
// The option lists the stand-in's server holds: the built-in lists of the
// application with one more item in each.
QJsonObject standardEnums();

// GET "/payments/outgoing" answering a zero total.
void installPaymentsEndpoints(StandinServer& server);

// GET "/statements/{id}/summary", computed from the synced records.
void installStatementsEndpoints(StandinServer& server);

// Two users of one office (test_users.cpp), added by addTestUsers.
const std::vector<StandinUser>& testUsers();
void addTestUsers(StandinServer& server);
// POST "/sync/push", GET "/sync/pull", GET "/<collection>/<id>" of the synced tables.
void installSyncEndpoints(StandinServer& server);

// GET "/projects/{id}/workshops", GET "/workshops/{id}/settlement" and GET
// "/projects/{id}/suppliers", computed from the synced records.
void installPartyReadModels(StandinServer& server);

// GET "/projects" with summaries and GET "/projects/{id}/expense-breakdown",
// computed from the synced records (project_read_models.h); the returned book
// reads them and lets a test put records as another device would. Not among
// the standard endpoints: tests without it see no project figures.
class ProjectRecordBook;
std::shared_ptr<ProjectRecordBook> installProjectReadModels(StandinServer& server);

void installStandardEndpoints(StandinServer& server);

}  // namespace korvane::standin
