#pragma once

// GET "/meta/enums", remembering the last answer that was an object for the
// rest of the run.

#include <QJsonObject>

#include <optional>

#include <qcoro/qcorotask.h>

namespace korvane {

class ApiClient;

class MetaRemoteDataSource {
 public:
  explicit MetaRemoteDataSource(ApiClient& client) : m_client(client) {}

  // The answer when it is an object; otherwise the last good answer (or an
  // empty object). A failed request throws ApiException.
  QCoro::Task<QJsonObject> fetchEnums();
  const std::optional<QJsonObject>& lastGoodAnswer() const { return m_lastGood; }

 private:
  ApiClient& m_client;
  std::optional<QJsonObject> m_lastGood;
};

}  // namespace korvane
