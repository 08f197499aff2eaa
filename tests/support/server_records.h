#pragma once

// Records as the server holds them, for the tests that put them on the
// server stand-in.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace korvane::test {

// A project record as the server would hold it.
inline QJsonObject projectPayload(const QString& id, const QString& name) {
  return QJsonObject{{QStringLiteral("id"), id},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("client_name"), QJsonValue::Null},
                     {QStringLiteral("location"), QJsonValue::Null},
                     {QStringLiteral("type"), QStringLiteral("هيكل")},
                     {QStringLiteral("status"), QStringLiteral("نشط")},
                     {QStringLiteral("start_date"), QJsonValue::Null},
                     {QStringLiteral("budget_usd"), 0},
                     {QStringLiteral("budget_syp"), 0},
                     {QStringLiteral("notes"), QJsonValue::Null}};
}

}  // namespace korvane::test
