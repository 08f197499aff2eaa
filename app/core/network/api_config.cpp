/*
 * Checks a server address and turns it into the base URL of the requests. forServer refuses an
 * address before it builds anything from it, and fromBuild passes the build's constant through the
 * same check.
 */
#include "core/network/api_config.h"

#include <QUrl>

#include <stdexcept>

#ifndef KORVANE_SERVER_URL
#error "KORVANE_SERVER_URL must be set by the build"
#endif

namespace korvane {

std::optional<QString> ApiConfig::addressProblem(const QString& serverAddress) {
  const QUrl url(serverAddress, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) {
    return QStringLiteral("server address '%1' is not a valid URL").arg(serverAddress);
  }
  if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
    return QStringLiteral("server address '%1' must hold only scheme, host, port and path").arg(serverAddress);
  }
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return std::nullopt;
  if (scheme == QLatin1String("http")) {
    const QString host = url.host().toLower();
    if (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") || host == QLatin1String("localhost")) {
      return std::nullopt;
    }
    return QStringLiteral(
               "server address '%1' uses plain HTTP: only HTTPS is allowed, except for 127.0.0.1, ::1 "
               "and localhost")
        .arg(serverAddress);
  }
  return QStringLiteral("server address '%1' must use HTTPS").arg(serverAddress);
}

ApiConfig ApiConfig::forServer(const QString& serverAddress) {
  if (auto problem = addressProblem(serverAddress)) throw std::invalid_argument(problem->toStdString());
  QString base = serverAddress;
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  ApiConfig config;
  config.baseUrl = base + QLatin1String(kApiBasePath);
  return config;
}

ApiConfig ApiConfig::fromBuild() { return forServer(QStringLiteral(KORVANE_SERVER_URL)); }

}  // namespace korvane
