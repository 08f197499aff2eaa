// The users the stand-in knows when asked for its test users: two people of
// one office, so that signing in as another user on the same machine can be
// tried.

#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"

namespace korvane::standin {

const std::vector<StandinUser>& testUsers() {
  static const std::vector<StandinUser> kUsers{
      {"u-rana", "rana", "kalimat-sirr", "رنا", "admin"},
      {"u-omar", "omar", "sirr-omar-2", "عمر", "accountant"},
  };
  return kUsers;
}

void addTestUsers(StandinServer& server) {
  for (const StandinUser& user : testUsers()) server.addUser(user);
}

}  // namespace korvane::standin
