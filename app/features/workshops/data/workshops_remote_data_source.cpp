/*
 * Fetches a project's workshop summaries and one workshop's settlement and turns the JSON into
 * domain values. For a settlement, linesOf walks the lines, itemOf reads each line's item and
 * lineTotalOf finds its amount, while the three overall totals are read straight from the body. A
 * text member of the wrong type fails the fetch, whereas malformed lines are skipped and
 * unreadable times get a fixed date. withLocalItemTimes is a separate step, applied by the caller
 * to the finished settlement.
 */
#include "features/workshops/data/workshops_remote_data_source.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_pagination.h"
#include "core/utils/number_format.h"

namespace korvane {

namespace {

const QString kFormatMessage = QStringLiteral("استجابة غير متوقعة لكشف التسوية");

// A text member of an item: absent or null gives `fallback`; any other
// non-text value fails the whole fetch.
QString textMember(const QJsonObject& item, const char* key, const QString& fallback = QString()) {
  const QJsonValue value = item.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return fallback;
  if (!value.isString()) throw WorkshopFiguresFormatError(kFormatMessage.toStdString());
  return value.toString();
}

// Unlike textMember, does not throw on a wrong type: an absent, non-text or unparsable time gives
// 1970-01-01 UTC. Qt reads a time written without an offset as local time.
QDateTime timeMember(const QJsonObject& item, const char* key) {
  const QJsonValue value = item.value(QLatin1String(key));
  QDateTime parsed;
  if (value.isString()) parsed = QDateTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
  return parsed.isValid() ? parsed : QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
}

ContractItem itemOf(const QJsonObject& item, const QString& workshopId) {
  // Only the exact code is the pound; "syp" and anything else is the dollar.
  const bool syp = textMember(item, "currency") == AppCurrency::syp.code();
  // An item that carries no workshop_id gets the id of the workshop that was asked for.
  return ContractItem{.id = textMember(item, "id"),
                      .workshopId = textMember(item, "workshop_id", workshopId),
                      .description = textMember(item, "description"),
                      .unit = textMember(item, "unit"),
                      .unitPrice = coerceNumber(item.value(QLatin1String("unit_price"))),
                      .currency = syp ? AppCurrency::syp : AppCurrency::usd,
                      .settledQuantity = coerceNumber(item.value(QLatin1String("settled_quantity"))),
                      .createdAt = timeMember(item, "created_at"),
                      .updatedAt = timeMember(item, "updated_at")};
}

// A sum or product of huge server figures can overflow: a figure that is not
// finite reads as 0, as every other number from the server.
double finiteOrZero(double value) { return std::isfinite(value) ? value : 0.0; }

// Accepts three shapes. An object counts as the sum of its two currency parts, so usd 0 and syp
// 1500 give 1500. A number or text goes through coerceNumber, so a sent 0 stays 0 and is not
// replaced. Anything else, a missing member included, falls back to price × quantity: 12.5 × 4
// gives 50.
double lineTotalOf(const QJsonValue& total, const ContractItem& item) {
  if (total.isObject()) {
    const DualWireAmount both = parseDualWireAmount(total);
    return finiteOrZero(both.usd + both.syp);
  }
  if (total.isDouble() || total.isString()) return coerceNumber(total);
  return finiteOrZero(item.unitPrice * item.settledQuantity);
}

// A missing or non-array member gives no lines, and elements that are not objects or lack an item
// object are dropped without an error. The result can therefore be shorter than the array, and
// total_due is not adjusted for it.
std::vector<SettlementLine> linesOf(const QJsonValue& lines, const QString& workshopId) {
  std::vector<SettlementLine> result;
  if (!lines.isArray()) return result;
  for (const QJsonValue& element : lines.toArray()) {
    if (!element.isObject()) continue;
    const QJsonObject line = element.toObject();
    const QJsonValue item = line.value(QLatin1String("item"));
    if (!item.isObject()) continue;
    ContractItem contractItem = itemOf(item.toObject(), workshopId);
    const double total = lineTotalOf(line.value(QLatin1String("line_total")), contractItem);
    result.push_back(SettlementLine{std::move(contractItem), total});
  }
  return result;
}

}  // namespace

WorkshopNotPushedYet::WorkshopNotPushedYet() : std::runtime_error("الورشة لم تُرفع بعد") {}

QCoro::Task<WorkshopSummaries> WorkshopsRemoteDataSource::fetchProjectSummaries(QString projectId) {
  auto request = m_client.get(ProjectsEndpoints::workshops(projectId));
  const QJsonValue answer = co_await request;
  WorkshopSummaries summaries;
  for (const auto& [id, summary] : ApiPagination::summaryRows(ApiPagination::listOrRows(answer))) {
    summaries.insert(id, WorkshopSummary{DualAmount::fromWire(summary.value(QLatin1String("paid"))),
                                         coerceCount(summary.value(QLatin1String("contract_item_count")))});
  }
  co_return WorkshopSummaries(summaries);
}

QCoro::Task<WorkshopSettlement> WorkshopsRemoteDataSource::fetchSettlement(QString workshopId) {
  auto request = m_client.get(WorkshopsEndpoints::settlement(workshopId));
  const QJsonValue answer = co_await request;
  // Checked before the members are read, because toObject() on another type gives an empty object,
  // which would pass for a settlement without lines.
  if (!answer.isObject()) throw WorkshopFiguresFormatError(kFormatMessage.toStdString());
  const QJsonObject body = answer.toObject();
  co_return WorkshopSettlement{.lines = linesOf(body.value(QLatin1String("lines")), workshopId),
                               .totalDue = DualAmount::fromWire(body.value(QLatin1String("total_due"))),
                               .paid = DualAmount::fromWire(body.value(QLatin1String("paid"))),
                               .remaining = DualAmount::fromWire(body.value(QLatin1String("remaining")))};
}

WorkshopSettlement withLocalItemTimes(WorkshopSettlement server, const std::vector<ContractItem>& localItems) {
  if (localItems.empty()) return server;
  QHash<QString, const ContractItem*> byId;
  // The map points into localItems, which outlives it within this call. When an id occurs twice
  // the later item wins, since insert replaces.
  for (const ContractItem& item : localItems) byId.insert(item.id, &item);
  for (SettlementLine& line : server.lines) {
    if (const ContractItem* local = byId.value(line.item.id, nullptr)) {
      line.item.createdAt = local->createdAt;
      line.item.updatedAt = local->updatedAt;
    }
  }
  return server;
}

}  // namespace korvane
