/*
 * Asks the server for one project's outgoing total and reads the pair from the answer.
 */
#include "features/outgoing/data/outgoing_remote_data_source.h"

#include <QJsonObject>

#include "core/network/api_client.h"

namespace korvane {

namespace {
DualAmount _toDual(const QJsonValue& value) { return DualAmount::fromWire(value); }
}  // namespace

QCoro::Task<DualAmount> OutgoingRemoteDataSource::fetchTotal(QString projectId) {
  auto request = m_client.get(QStringLiteral("/payments/outgoing"), {{QStringLiteral("project_id"), projectId}});
  const QJsonValue body = co_await request;
  // Checked before reading "total", because a missing total counts as zero and a malformed answer
  // would otherwise pass for one.
  if (!body.isObject()) throw OutgoingFormatException();
  co_return _toDual(body.toObject().value(QLatin1String("total")));
}

}  // namespace korvane
