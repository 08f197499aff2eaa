#pragma once

// What the stand-in's endpoints see and answer.

#include <QJsonValue>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvane::standin {

struct StandinUser {
  std::string id;
  std::string username;
  std::string password;
  std::string displayName;
  std::string role = "admin";
};

struct StandinRequest {
  std::string method;
  // Below the API base path, percent-decoded segment by segment ("/projects/a%2Fb" has the segments
  // "projects" and "a/b").
  std::vector<std::string> segments;
  // The path as it was sent, below the API base path, still encoded.
  std::string rawPath;
  // Decoded query parameters ("+" read as a blank, as in a form).
  std::multimap<std::string, std::string> query;
  std::string body;
  // The values of the "{name}" segments of the route.
  std::map<std::string, std::string> params;
  // The signed-in user and the bearer token, for routes that require one.
  std::optional<StandinUser> user;
  std::string token;

  // The body read as JSON; undefined when it is not JSON.
  QJsonValue json() const;
  std::optional<std::string> queryValue(const std::string& key) const;
};

struct StandinResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  // Further headers ("Location" of a redirect, ...).
  std::vector<std::pair<std::string, std::string>> headers = {};

  static StandinResponse json(int status, const QJsonValue& body);
  // The server's error envelope {"error": {"code", "message", "field"?, "details": []}}.
  static StandinResponse error(int status, const std::string& code, const std::string& message,
                               const std::optional<std::string>& field = std::nullopt);
  static StandinResponse noContent();
  static StandinResponse text(int status, std::string body, std::string contentType = "text/plain; charset=utf-8");
};

// A scripted answer for one method and path (exact, as sent and still
// encoded, below the API base path). Without a response the request waits
// for the delay and is then handled as usual.
struct ScriptedAnswer {
  std::optional<StandinResponse> response;
  std::chrono::milliseconds delay{0};
  // How many requests it answers; -1: every one from now on.
  int times = 1;
};

struct LoggedRequest {
  std::string method;
  // Below the API base path, as sent (encoded), without the query.
  std::string path;
  std::string query;
  std::optional<std::string> authorization;
  std::string body;
  int status = 0;
};

}  // namespace korvane::standin
