#include "server_standin/standin_server.h"

#include "server_standin/standin_endpoints.h"
#include "server_standin/sync_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <random>
#include <stdexcept>

namespace korvane::standin {

// The pattern is kept already split, so dispatch() compares it with a request segment by segment.
struct StandinServer::Route {
  std::string method;
  std::vector<std::string> pattern;
  Handler handler;
  Access access;
};

// An expired token stays in the map so that dispatch() can answer TOKEN_EXPIRED; a revoked one is
// erased and gets UNAUTHENTICATED.
struct StandinServer::Token {
  std::string userId;
  bool expired = false;
};

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A malformed or cut-off escape is kept as it stands: "%2F" becomes "/", while "%zz" and a
// trailing "%2" come through unchanged.
std::string percentDecode(const std::string& text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the percent sign.
        i += 2;
        continue;
      }
    }
    // Only a literal plus gets here; "%2B" was decoded above and stays a plus even in a query.
    out += (plusIsBlank && c == '+') ? ' ' : c;
  }
  return out;
}

// Empty parts are kept: "a//b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

// "/a/b" -> {"a", "b"}; "/" -> {}
std::vector<std::string> segmentsOf(const std::string& path) {
  // One leading slash is dropped but a trailing one counts, so "/a/" has two segments and does not
  // match the pattern "/a".
  std::vector<std::string> parts = split(path.empty() || path[0] != '/' ? path : path.substr(1), '/');
  if (parts.size() == 1 && parts[0].empty()) parts.clear();
  return parts;
}

std::string randomHex(size_t bytes) {
  static thread_local std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    // Keeps eight bits, whose halves index the digits: 0x3A is written "3a", so the result has two
    // characters per byte.
    const unsigned value = device() & 0xFF;
    out += digits[value >> 4];
    out += digits[value & 0xF];
  }
  return out;
}

}  // namespace

QJsonValue StandinRequest::json() const {
  QJsonParseError error{};
  // The brackets let a bare value such as 5 parse too. The size check then turns away an empty
  // body (no element) and "1,2" (two elements).
  const QJsonDocument wrapped = QJsonDocument::fromJson("[" + QByteArray::fromStdString(body) + "]", &error);
  if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1) return QJsonValue(QJsonValue::Undefined);
  return wrapped.array().at(0);
}

// A parameter sent without "=" yields an empty string, not nullopt; a repeated one yields a single
// value.
std::optional<std::string> StandinRequest::queryValue(const std::string& key) const {
  const auto it = query.find(key);
  if (it == query.end()) return std::nullopt;
  return it->second;
}

StandinResponse StandinResponse::json(int status, const QJsonValue& body) {
  QByteArray text;
  if (body.isObject()) {
    text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
  } else if (body.isArray()) {
    text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
  } else {
    // QJsonDocument holds an object or an array at the top level, so a scalar travels in an array
    // and loses the brackets afterwards: "[5]" becomes "5".
    text = QJsonDocument(QJsonArray{body}).toJson(QJsonDocument::Compact);
    text = text.mid(1, text.size() - 2);
  }
  return {status, "application/json", text.toStdString(), {}};
}

StandinResponse StandinResponse::error(int status, const std::string& code, const std::string& message,
                                       const std::optional<std::string>& field) {
  QJsonObject error{{QStringLiteral("code"), QString::fromStdString(code)},
                    {QStringLiteral("message"), QString::fromStdString(message)},
                    {QStringLiteral("details"), QJsonArray()}};
  if (field) error.insert(QStringLiteral("field"), QString::fromStdString(*field));
  return json(status, QJsonObject{{QStringLiteral("error"), error}});
}

StandinResponse StandinResponse::noContent() { return {204, "", "", {}}; }

StandinResponse StandinResponse::text(int status, std::string body, std::string contentType) {
  return {status, std::move(contentType), std::move(body), {}};
}

StandinServer::StandinServer() : m_server(std::make_unique<httplib::Server>()) { install(); }

StandinServer::StandinServer(const std::string& certificateFile, const std::string& privateKeyFile)
    : m_server(std::make_unique<httplib::SSLServer>(certificateFile.c_str(), privateKeyFile.c_str())), m_tls(true) {
  // SSLServer reports an unusable certificate or key through is_valid(), so this is checked before
  // anything is installed.
  if (!m_server->is_valid()) throw std::runtime_error("the stand-in cannot read its certificate or key");
  install();
}

void StandinServer::install() {
  // The store must exist before the standard endpoints are installed, because their handlers keep
  // references obtained from syncRecords().
  m_syncRecords = std::make_unique<SyncRecordStore>();
  // One handler takes all paths and leaves the matching to dispatch(), so route() can add routes
  // later without touching httplib.
  auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
  m_server->Get(".*", handler);
  m_server->Post(".*", handler);
  m_server->Put(".*", handler);
  m_server->Patch(".*", handler);
  m_server->Delete(".*", handler);
  // One request per connection: no idle connection holds stop() up.
  m_server->set_keep_alive_max_count(1);
  installStandardEndpoints(*this);
}

// The listening thread uses the members, so it is joined before they are destroyed.
StandinServer::~StandinServer() { stop(); }

int StandinServer::start(int port) {
  // While the thread exists, a further call returns the current port and ignores its argument.
  if (m_thread.joinable()) return m_port;
  {
    std::lock_guard lock(m_stopMutex);
    // A flag left set by an earlier stop() would make pause() return at once.
    m_stopping = false;
  }
  if (port == 0) {
    // Binding happens on the caller's thread, so the port is known and a failure can be thrown
    // before the listening thread exists.
    m_port = m_server->bind_to_any_port("127.0.0.1");
  } else {
    m_port = m_server->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (m_port <= 0) throw std::runtime_error("the stand-in cannot listen on 127.0.0.1:" + std::to_string(port));
  m_thread = std::thread([this] { m_server->listen_after_bind(); });
  // Gives the thread up to 5000 sleeps of 1 ms to come up, so that a stop() right after start()
  // meets a running server; after that the port is returned anyway.
  for (int waited = 0; !m_server->is_running() && waited < 5000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return m_port;
}

void StandinServer::stop() {
  {
    std::lock_guard lock(m_stopMutex);
    m_stopping = true;
  }
  // Wakes delayed answers before the join, which would otherwise wait until their delays ran out.
  m_stopped.notify_all();
  if (m_thread.joinable()) {
    m_server->stop();
    m_thread.join();
  }
}

std::string StandinServer::serverAddress() const {
  return (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_port);
}

void StandinServer::pause(std::chrono::milliseconds delay) {
  std::unique_lock lock(m_stopMutex);
  // The predicate is tested before waiting, so a pause begun after stop() ends immediately, and a
  // spurious wake-up does not shorten the delay.
  m_stopped.wait_for(lock, delay, [this] { return m_stopping; });
}

void StandinServer::route(const std::string& method, const std::string& pattern, Handler handler, Access access) {
  std::lock_guard lock(m_mutex);
  // Appended at the end, so a route added later cannot replace an earlier one with the same method
  // and pattern.
  m_routes.push_back(Route{method, segmentsOf(pattern), std::move(handler), access});
}

void StandinServer::addUser(StandinUser user) {
  std::lock_guard lock(m_mutex);
  m_users.push_back(std::move(user));
}

std::optional<StandinUser> StandinServer::userByCredentials(const std::string& username,
                                                            const std::string& password) const {
  std::lock_guard lock(m_mutex);
  for (const StandinUser& user : m_users) {
    if (user.username == username && user.password == password) return user;
  }
  return std::nullopt;
}

std::string StandinServer::issueToken(const std::string& userId) {
  std::lock_guard lock(m_mutex);
  ++m_loginCount;
  std::string token = "tok-" + randomHex(24);
  m_tokens[token] = Token{userId, false};
  return token;
}

void StandinServer::revokeToken(const std::string& token) {
  std::lock_guard lock(m_mutex);
  m_tokens.erase(token);
}

void StandinServer::expireTokens() {
  std::lock_guard lock(m_mutex);
  for (auto& [token, state] : m_tokens) state.expired = true;
}

int StandinServer::loginCount() const {
  std::lock_guard lock(m_mutex);
  return m_loginCount;
}

void StandinServer::script(const std::string& method, const std::string& path, ScriptedAnswer answer) {
  std::lock_guard lock(m_mutex);
  // Answers for the same method and path queue up and are used in the order they were scripted.
  m_scripts[{method, path}].push_back(std::move(answer));
}

std::optional<ScriptedAnswer> StandinServer::takeScript(const std::string& method, const std::string& path) {
  std::lock_guard lock(m_mutex);
  auto it = m_scripts.find({method, path});
  if (it == m_scripts.end() || it->second.empty()) return std::nullopt;
  ScriptedAnswer& first = it->second.front();
  // Copied before the count changes, since the erase below destroys the element that first refers
  // to.
  ScriptedAnswer taken = first;
  // With times = 2 the count goes to 1, then to 0, and the second request removes the entry. Zero
  // or a negative count is never reduced, so that answer stays in front and hides those queued
  // behind it.
  if (first.times > 0 && --first.times == 0) it->second.erase(it->second.begin());
  return taken;
}

std::vector<LoggedRequest> StandinServer::requests() const {
  std::lock_guard lock(m_mutex);
  return m_log;
}

std::vector<LoggedRequest> StandinServer::requestsTo(const std::string& method, const std::string& path) const {
  std::lock_guard lock(m_mutex);
  std::vector<LoggedRequest> matching;
  for (const LoggedRequest& logged : m_log) {
    if (logged.method == method && logged.path == path) matching.push_back(logged);
  }
  return matching;
}

void StandinServer::onRequest(std::function<void(const LoggedRequest&)> listener) {
  std::lock_guard lock(m_mutex);
  m_listener = std::move(listener);
}

void StandinServer::clearLog() {
  std::lock_guard lock(m_mutex);
  m_log.clear();
}

void StandinServer::handle(const httplib::Request& request, httplib::Response& response) {
  // The target still has its escapes, which scripts, the log and the segment split rely on;
  // httplib's path is already decoded and serves only as a fallback.
  const std::string target = request.target.empty() ? request.path : request.target;
  const size_t queryAt = target.find('?');
  std::string path = target.substr(0, queryAt);
  const std::string query = queryAt == std::string::npos ? std::string() : target.substr(queryAt + 1);

  // Starts with the full path; it is shortened below once the base path has matched, so a request
  // outside the base is logged whole.
  LoggedRequest logged{request.method, path, query, std::nullopt, request.body, 0};
  if (request.has_header("Authorization")) logged.authorization = request.get_header_value("Authorization");

  StandinResponse answer;
  const std::string base = kApiBasePath;
  // The prefix alone is not enough: "/api/v1x" starts with the base but is refused, because the
  // next character must be a slash or the end.
  if (path.rfind(base, 0) != 0 || (path.size() > base.size() && path[base.size()] != '/')) {
    answer = StandinResponse::error(404, "NOT_FOUND", "العنصر غير موجود");
  } else {
    path = path.substr(base.size());
    if (path.empty()) path = "/";
    logged.path = path;

    // Taken before any routing or token check, so a scripted response needs neither a route nor a
    // signed-in user.
    std::optional<ScriptedAnswer> scripted = takeScript(request.method, path);
    // No mutex of the routes or handlers is held here, so other requests go on during the delay.
    if (scripted && scripted->delay.count() > 0) pause(scripted->delay);
    if (scripted && scripted->response) {
      answer = *scripted->response;
    } else {
      StandinRequest standin;
      standin.method = request.method;
      standin.rawPath = path;
      // Split first and decoded after, so an encoded slash stays inside its segment.
      for (const std::string& segment : segmentsOf(path)) standin.segments.push_back(percentDecode(segment, false));
      if (!query.empty()) {
        for (const std::string& pair : split(query, '&')) {
          // Cuts at the first "=", so "a=b=c" gives the key "a" and the value "b=c".
          const size_t eq = pair.find('=');
          standin.query.emplace(percentDecode(pair.substr(0, eq), true),
                                eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1), true));
        }
      }
      standin.body = request.body;
      answer = dispatch(standin, logged.authorization);
    }
  }

  logged.status = answer.status;
  std::function<void(const LoggedRequest&)> listener;
  {
    std::lock_guard lock(m_mutex);
    // Logged before the reply leaves, so a client that has its answer finds the request in the
    // log.
    m_log.push_back(logged);
    listener = m_listener;
  }
  // Called on a copy with m_mutex released, so the listener may itself call requests() or
  // clearLog().
  if (listener) listener(logged);
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name.c_str(), value);
  if (answer.status == 204) {
    response.body.clear();
  } else {
    response.set_content(answer.body, answer.contentType.c_str());
  }
}

StandinResponse StandinServer::dispatch(StandinRequest& request, const std::optional<std::string>& authorization) {
  // Points into m_routes, which route() may reallocate, so it is dereferenced only under the lock;
  // later it is just compared with null.
  const Route* found = nullptr;
  // A copy, so that it can run after m_mutex is released; handlers may then call methods that lock
  // m_mutex, such as issueToken().
  Handler handler;
  bool pathKnown = false;
  {
    std::lock_guard lock(m_mutex);
    for (const Route& route : m_routes) {
      if (route.pattern.size() != request.segments.size()) continue;
      std::map<std::string, std::string> params;
      bool matches = true;
      for (size_t i = 0; i < route.pattern.size() && matches; ++i) {
        const std::string& part = route.pattern[i];
        // A placeholder needs a name, so "{}" is compared literally; "{id}" stores the segment
        // under "id".
        if (part.size() > 2 && part.front() == '{' && part.back() == '}') {
          params[part.substr(1, part.size() - 2)] = request.segments[i];
        } else {
          matches = part == request.segments[i];
        }
      }
      if (!matches) continue;
      // Noted before the method is compared: a path known only under other methods ends in 405
      // instead of 404, and the search goes on for a route with the right method.
      pathKnown = true;
      if (route.method != request.method) continue;
      found = &route;
      handler = route.handler;
      request.params = std::move(params);
      break;
    }
    // An open route skips this block, so its request carries no user or token even if a valid one
    // was sent.
    if (found != nullptr && found->access == Access::signedIn) {
      const std::string prefix = "Bearer ";
      if (!authorization || authorization->rfind(prefix, 0) != 0) {
        return StandinResponse::error(401, "UNAUTHENTICATED", "انتهت صلاحية الجلسة - أدخل مرة أخرى");
      }
      const auto token = m_tokens.find(authorization->substr(prefix.size()));
      if (token == m_tokens.end()) {
        return StandinResponse::error(401, "UNAUTHENTICATED", "انتهت صلاحية الجلسة - أدخل مرة أخرى");
      }
      if (token->second.expired) return StandinResponse::error(401, "TOKEN_EXPIRED", "انتهت صلاحية الرمز");
      request.token = token->first;
      for (const StandinUser& user : m_users) {
        if (user.id == token->second.userId) request.user = user;
      }
    }
  }
  if (found == nullptr) {
    return pathKnown ? StandinResponse::error(405, "METHOD_NOT_ALLOWED", "الطريقة غير مسموحة")
                     : StandinResponse::error(404, "NOT_FOUND", "العنصر غير موجود");
  }
  // Taken only after m_mutex is released. A handler must not call exclusive(), which locks this
  // same mutex and would deadlock.
  std::lock_guard handlers(m_handlerMutex);
  return handler(request);
}

}  // namespace korvane::standin
