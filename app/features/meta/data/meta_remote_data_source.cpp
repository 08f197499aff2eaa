/*
 * Fetches the option lists; an answer that is not an object leaves the remembered one untouched
 * and returns that instead.
 */
#include "features/meta/data/meta_remote_data_source.h"

#include "core/network/api_client.h"

namespace korvane {

QCoro::Task<QJsonObject> MetaRemoteDataSource::fetchEnums() {
  auto request = m_client.get(QStringLiteral("/meta/enums"));
  const QJsonValue answer = co_await request;
  if (answer.isObject()) m_lastGood = answer.toObject();
  co_return m_lastGood ? QJsonObject(*m_lastGood) : QJsonObject();
}

}  // namespace korvane
