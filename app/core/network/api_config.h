#pragma once

// Where the server is and how long a request may take. The address is a
// constant of the build (the CMake setting KORVANE_SERVER_URL); tests build
// their own ApiConfig pointing at a stand-in on a free local port.

#include <QString>

#include <chrono>
#include <optional>

namespace korvane {

struct ApiConfig {
  // Server address + "/api/v1", without a trailing "/".
  QString baseUrl;
  // Until the connection to the server is made.
  std::chrono::milliseconds connectTimeout{15000};
  // A request that transfers nothing for this long is given up, so that one
  // hung answer cannot hold a caller (such as the sync cycle) for the run.
  std::chrono::milliseconds idleTimeout{120000};

  // The build's server. Throws std::invalid_argument when its address is not allowed.
  static ApiConfig fromBuild();
  // A config for the given server address. Throws std::invalid_argument when it is not allowed.
  static ApiConfig forServer(const QString& serverAddress);

  // Why an address may not be used, or none: HTTPS only, except plain HTTP to
  // this machine (127.0.0.1, ::1, localhost), which local runs and tests use.
  static std::optional<QString> addressProblem(const QString& serverAddress);
};

inline constexpr const char* kApiBasePath = "/api/v1";

}  // namespace korvane
