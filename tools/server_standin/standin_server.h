#pragma once

// A small HTTP server that speaks the server API of the application, in
// memory, on 127.0.0.1 (cpp-httplib). Endpoints are installed by modules of
// their own (auth_endpoints.cpp, ...; see standin_endpoints.h); tests add
// routes, script answers (error envelopes, 401 codes, 5xx, 204, bodies that
// are not JSON, delays) and read the request log.
//
//   StandinServer server;
//   server.addUser({"u-1", "rana", "secret", "رنا"});
//   server.start();                        // a free port
//   ApiConfig config = ApiConfig::forServer(QString::fromStdString(server.serverAddress()));

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server_standin/standin_types.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace korvane::standin {

class SyncRecordStore;

inline constexpr const char* kApiBasePath = "/api/v1";

enum class Access { open, signedIn };

class StandinServer {
 public:
  using Handler = std::function<StandinResponse(const StandinRequest&)>;

  // With the standard endpoints installed.
  StandinServer();
  // Over TLS with this certificate and private key (PEM files).
  StandinServer(const std::string& certificateFile, const std::string& privateKeyFile);
  ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // Listens on 127.0.0.1; port 0 picks a free one. Returns the port; throws
  // std::runtime_error when it cannot listen.
  int start(int port = 0);
  void stop();
  int port() const { return m_port; }
  // "http://127.0.0.1:<port>" ("https://" over TLS)
  std::string serverAddress() const;

  // ---- Routes ----
  // pattern: segments below the API base path, "{name}" matching any one
  // segment ("/projects/{id}/summary"). Handlers run one at a time.
  void route(const std::string& method, const std::string& pattern, Handler handler, Access access = Access::signedIn);

  // ---- Users and tokens ----
  void addUser(StandinUser user);
  std::optional<StandinUser> userByCredentials(const std::string& username, const std::string& password) const;
  std::string issueToken(const std::string& userId);
  void revokeToken(const std::string& token);
  // Every token issued so far is answered 401 "TOKEN_EXPIRED" from now on.
  void expireTokens();
  // How many tokens have been issued (one per successful login).
  int loginCount() const;

  // ---- Synced records (push, pull, by-id reads) ----
  SyncRecordStore& syncRecords() { return *m_syncRecords; }

  // ---- Scripted answers and the log ----
  // path: below the API base path, as sent (encoded), without the query.
  void script(const std::string& method, const std::string& path, ScriptedAnswer answer);
  std::vector<LoggedRequest> requests() const;
  // Called (on a server thread) after each request has been answered.
  void onRequest(std::function<void(const LoggedRequest&)> listener);
  std::vector<LoggedRequest> requestsTo(const std::string& method, const std::string& path) const;
  void clearLog();

  // Runs f while no handler runs (handlers run one at a time, so endpoint
  // modules keep plain in-memory state; tests read it through this).
  template <typename F>
  auto exclusive(F&& f) {
    std::lock_guard lock(m_handlerMutex);
    return f();
  }

 private:
  struct Route;
  struct Token;
  void handle(const httplib::Request& request, httplib::Response& response);
  StandinResponse dispatch(StandinRequest& request, const std::optional<std::string>& authorization);
  std::optional<ScriptedAnswer> takeScript(const std::string& method, const std::string& path);
  // Waits, unless the server stops first.
  void pause(std::chrono::milliseconds delay);
  void install();

  std::unique_ptr<httplib::Server> m_server;
  std::unique_ptr<SyncRecordStore> m_syncRecords;
  std::thread m_thread;
  int m_port = 0;
  bool m_tls = false;

  mutable std::mutex m_mutex;
  std::vector<Route> m_routes;
  std::vector<StandinUser> m_users;
  std::map<std::string, Token> m_tokens;
  std::map<std::pair<std::string, std::string>, std::vector<ScriptedAnswer>> m_scripts;
  std::vector<LoggedRequest> m_log;
  std::function<void(const LoggedRequest&)> m_listener;
  int m_loginCount = 0;
  // Serialises handlers, so that endpoint modules keep plain in-memory state.
  std::mutex m_handlerMutex;

  std::mutex m_stopMutex;
  std::condition_variable m_stopped;
  bool m_stopping = false;
};

}  // namespace korvane::standin
