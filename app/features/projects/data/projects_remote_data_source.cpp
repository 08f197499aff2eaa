/*
 * Fetches project figures over the API client and turns loosely typed JSON into domain values. The
 * totals are gathered page by page into one map by id, and the loop has several independent ends
 * so that a misbehaving server cannot prolong it. The breakdown is a single request whose two
 * currency lists are read leniently, while an answer that is not an object at all is an error.
 */
#include "features/projects/data/projects_remote_data_source.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_pagination.h"
#include "core/utils/number_format.h"
#include "features/projects/domain/dual_amount.h"

namespace korvane {

namespace {

// At 100 rows a page, the limit of 50 pages covers up to 5000 projects.
RequestOptions summariesPage(int page) {
  RequestOptions options;
  options.method = "GET";
  options.path = QStringLiteral("/projects");
  options.queryParameters = {{QStringLiteral("include_summary"), QStringLiteral("true")},
                             {QStringLiteral("page"), QString::number(page)},
                             {QStringLiteral("per_page"), QStringLiteral("100")}};
  return options;
}

// Converting a non-object body gives an empty object, so a bare array simply has no next link. A
// null or empty link also means the end.
bool hasNextLink(const QJsonValue& body) {
  const QJsonValue links = body.toObject().value(QStringLiteral("links"));
  if (!links.isObject()) return false;
  const QJsonValue next = links.toObject().value(QStringLiteral("next"));
  return next.isString() && !next.toString().isEmpty();
}

// A value that is not an array gives no slices, and a malformed element is skipped without failing
// the rest.
std::vector<ExpenseSlice> slicesOf(const QJsonValue& value) {
  std::vector<ExpenseSlice> slices;
  if (!value.isArray()) return slices;
  for (const QJsonValue& element : value.toArray()) {
    if (!element.isObject()) continue;
    const QJsonObject slice = element.toObject();
    const QJsonValue label = slice.value(QStringLiteral("label"));
    const QJsonValue amount = slice.value(QStringLiteral("value"));
    // A missing or null amount drops the slice, whereas a real 0 is kept.
    if (!label.isString() || amount.isNull() || amount.isUndefined()) continue;
    slices.push_back(ExpenseSlice{label.toString(), coerceNumber(amount)});
  }
  return slices;
}

}  // namespace

ProjectNotPushedYet::ProjectNotPushedYet() : std::runtime_error("المشروع لم يُرفع بعد") {}

QCoro::Task<ServerProjectTotalsMap> ProjectsRemoteDataSource::fetchSummaries() {
  ServerProjectTotalsMap totals;
  // The page number advances inside the body, after the answer has been examined.
  for (int page = 1; page <= kMaxSummaryPages;) {
    auto request = m_client._guard(summariesPage(page));
    const QJsonValue answer = co_await request;
    bool broughtNewId = false;
    for (const auto& [id, figures] : ApiPagination::summaryRows(ApiPagination::rows(answer))) {
      // Must be tested before the insert, which would make every id look known. An id repeated on
      // a later page takes the later figures.
      broughtNewId = broughtNewId || !totals.contains(id);
      totals.insert(id, ProjectTotals{DualAmount::fromWire(figures.value(QStringLiteral("received"))),
                                      DualAmount::fromWire(figures.value(QStringLiteral("paid"))),
                                      DualAmount::fromWire(figures.value(QStringLiteral("balance")))});
    }
    // The page's rows are already merged here. If page 2 only repeats page 1, the loop stops after
    // two requests despite a next link.
    if (!hasNextLink(answer) || !broughtNewId) break;
    const std::optional<int> lastPage = ApiPagination::_metaInt(answer);
    ++page;
    // With a last page of 3, page becomes 4 after the third answer and the loop ends even if a
    // next link was sent. Without that number, the link and the new ids decide.
    if (lastPage && *lastPage < page) break;
  }
  co_return ServerProjectTotalsMap(totals);
}

QCoro::Task<ExpenseBreakdown> ProjectsRemoteDataSource::fetchExpenseBreakdown(QString projectId) {
  auto request = m_client.get(ProjectsEndpoints::expenseBreakdown(projectId));
  const QJsonValue answer = co_await request;
  if (!answer.isObject()) throw ProjectFiguresFormatError("استجابة غير متوقعة لتفصيل المصاريف");
  const QJsonObject object = answer.toObject();
  co_return ExpenseBreakdown{slicesOf(object.value(QStringLiteral("usd"))),
                             slicesOf(object.value(QStringLiteral("syp")))};
}

}  // namespace korvane
