#pragma once

// A little demonstration data for a local session, stored as records the
// server holds, so that the application's first sync pulls them: a project
// with a few funder payments, a workshop with a contract item and a payment,
// and a supplier with an invoice.

namespace korvane::standin {

class StandinServer;

void seedDemonstrationData(StandinServer& server);

}  // namespace korvane::standin
