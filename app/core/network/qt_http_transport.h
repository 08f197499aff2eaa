#pragma once

// HttpTransport on QNetworkAccessManager. Certificates are always checked
// (TLS errors fail the request), redirects are never followed (a token or a
// password must not travel to another host) and nothing is cached.

#include <QNetworkAccessManager>
#include <QSet>

#include <memory>

#include "core/network/http_transport.h"

class QNetworkReply;

namespace korvane {

class QtHttpTransport final : public HttpTransport {
 public:
  QtHttpTransport();
  ~QtHttpTransport() override;

  QCoro::Task<HttpResponse> send(HttpRequest request) override;
  void abortAll() override;

 private:
  QNetworkAccessManager m_manager;
  QSet<QNetworkReply*> m_inFlight;
  // Lets a request that finishes during destruction leave the set alone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace korvane
