// korvane-server-standin: the server stand-in as a program, for running the
// application locally against a server in memory.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <random>
#include <string>

#include <pthread.h>

#include "server_standin/demo_data.h"
#include "server_standin/standin_endpoints.h"
#include "server_standin/standin_server.h"

namespace {

const char* kUsage =
    "Usage: korvane-server-standin [--port N] [--user NAME:PASSWORD[:ID[:ROLE]]]... [--demo]\n"
    "\n"
    "Serves the Korvane server API in memory on http://127.0.0.1:N/api/v1 until it is\n"
    "stopped (Ctrl+C). Nothing is kept after it stops.\n"
    "\n"
    "  --port N     the port to listen on; 0 (the default) picks a free one.\n"
    "  --user ...   a user who can sign in (repeatable). Without any, one user \"admin\"\n"
    "               is made with a random password, printed at start.\n"
    "  --test-users also the two test users (rana, omar) with their known passwords,\n"
    "               for trying a change of user on one machine. Never on a real network.\n"
    "  --demo       starts with a little demonstration data (a project with funder\n"
    "               payments, a workshop, a supplier with an invoice) for the first pull.\n"
    "  --help       this text.\n"
    "\n"
    "Build the application against it with -DKORVANE_SERVER_URL=http://127.0.0.1:N\n";

// Draws 16 characters. The alphabet leaves out l, o, B, I, O, 0 and 1, which are easily misread
// when the password is copied by hand from the terminal.
std::string randomPassword() {
  std::random_device device;
  const std::string alphabet = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string password;
  for (int i = 0; i < 16; ++i) password += alphabet[device() % alphabet.size()];
  return password;
}

// Splits the text at each colon and fills the user only when the parts are acceptable. Empty
// optional parts count as not given: "a:b::c" with number 3 gives name a, password b, id "user-3"
// and role c. A password cannot contain a colon, since "a:b:c" reads c as the id.
bool parseUser(const std::string& text, korvane::standin::StandinUser& user, int number) {
  std::vector<std::string> parts;
  size_t start = 0;
  // The text after the last colon is a part too, even when empty, so "a:" yields "a" and "" and is
  // refused below for its empty password.
  while (true) {
    const size_t at = text.find(':', start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (parts.size() < 2 || parts.size() > 4 || parts[0].empty() || parts[1].empty()) return false;
  user.username = parts[0];
  user.password = parts[1];
  user.id = parts.size() > 2 && !parts[2].empty() ? parts[2] : "user-" + std::to_string(number);
  user.displayName = parts[0];
  // Without a role the user keeps the one StandinUser starts with.
  if (parts.size() > 3 && !parts[3].empty()) user.role = parts[3];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  bool demo = false;
  std::vector<korvane::standin::StandinUser> users;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (argument == "--demo") {
      demo = true;
      continue;
    }
    // As the last argument, without a value, --port fails this test and ends as an unknown
    // argument; --user does the same.
    if (argument == "--port" && i + 1 < argc) {
      try {
        // stoi throws for text that is no number or does not fit an int. Both cases become -1, so
        // the range check below reports them. The index has already moved on, so argv[i] there is
        // the value, not the option.
        port = std::stoi(argv[++i]);
      } catch (const std::exception&) {
        port = -1;
      }
      if (port < 0 || port > 65535) {
        std::cerr << "invalid port: " << argv[i] << "\n" << kUsage;
        return 2;
      }
      continue;
    }
    if (argument == "--test-users") {
      for (const auto& user : korvane::standin::testUsers()) users.push_back(user);
      continue;
    }
    if (argument == "--user" && i + 1 < argc) {
      korvane::standin::StandinUser user;
      // The number is the user's place in the list so far, counting test users added by an earlier
      // --test-users. It is used only when no id is given.
      if (!parseUser(argv[++i], user, static_cast<int>(users.size()) + 1)) {
        std::cerr << "invalid user (NAME:PASSWORD[:ID[:ROLE]]): " << argv[i] << "\n";
        return 2;
      }
      users.push_back(user);
      continue;
    }
    std::cerr << "unknown argument: " << argument << "\n" << kUsage;
    return 2;
  }

  // Ctrl+C and termination are waited for below, not delivered to the server's threads.
  sigset_t stopSignals;
  // The mask must be set before the server starts, because new threads inherit it from the thread
  // that creates them. A thread started earlier could still take SIGINT and end the process
  // without the orderly stop below.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  korvane::standin::StandinServer server;
  // The admin is made only when neither --user nor --test-users gave anyone. The password is not
  // stored elsewhere, so this line of output is where to find it.
  if (users.empty()) {
    korvane::standin::StandinUser admin{"user-1", "admin", randomPassword(), "admin", "admin"};
    std::cout << "user: admin  password: " << admin.password << "\n";
    users.push_back(admin);
  }
  for (auto& user : users) server.addUser(user);
  // Computed from the pushed records: empty until a device has pushed, then the server's figures.
  korvane::standin::installProjectReadModels(server);
  // Seeding comes before start(), so the first request already finds the records.
  if (demo) korvane::standin::seedDemonstrationData(server);
  // Method, path and status only: bodies and headers hold passwords and tokens.
  std::mutex printing;
  // The lock keeps lines whole when requests are logged from several threads, and std::endl
  // flushes so that each line shows at once.
  server.onRequest([&printing](const korvane::standin::LoggedRequest& request) {
    std::lock_guard lock(printing);
    std::cout << request.method << ' ' << request.path << " -> " << request.status << std::endl;
  });

  try {
    // The returned port replaces the requested one, so the lines below print the real port even
    // when 0 was asked for.
    port = server.start(port);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::cout << "port: " << port << "\n"
            << "listening on " << server.serverAddress() << korvane::standin::kApiBasePath << std::endl;

  int received = 0;
  // The main thread sleeps here while the server answers. A blocked signal stays pending, so a
  // Ctrl+C pressed during start is picked up here at once.
  sigwait(&stopSignals, &received);
  server.stop();
  return 0;
}
