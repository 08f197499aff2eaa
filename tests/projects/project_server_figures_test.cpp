// The server's project figures against the stand-in: the summaries' paging
// and its bounds, the wire shapes, the refresh trigger (counted requests),
// the gate for projects the server does not list, the choice rule and the
// order of late answers.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTest>

#include "projects/project_server_fixture.h"

namespace korvane::test {
namespace {

using standin::ScriptedAnswer;
using standin::StandinResponse;

// Undefined leaves the links or meta object out of the body, while Null writes the key with a JSON
// null, so the cases can tell an absent next link from an empty one.
QJsonObject page(const QJsonArray& rows, const QJsonValue& next, const QJsonValue& lastPage) {
  QJsonObject body{{"data", rows}};
  if (!next.isUndefined()) body.insert("links", QJsonObject{{"next", next}});
  if (!lastPage.isUndefined()) body.insert("meta", QJsonObject{{"last_page", lastPage}});
  return body;
}

// The received figure is a bare number here, which the data source reads as dollars with zero
// pounds.
QJsonObject row(const QString& id, double receivedUsd = 1) {
  return QJsonObject{{"id", id}, {"summary", QJsonObject{{"received", receivedUsd}}}};
}

// The co_return makes this a coroutine, so the throw is stored in the task and surfaces when the
// task is awaited, not at the call itself.
QCoro::Task<int> answerUntilTheSecondCall(int call) {
  if (call > 1) throw std::runtime_error("down");
  co_return call;
}

class ProjectServerFiguresTest : public ProjectServerTest {};

// Covers each way paging can end. The next link and last_page must both allow another page, and a
// page that brings no new id ends the run even when its link points further.
TEST_F(ProjectServerFiguresTest, SummariesFollowTheNextLinkWithinBounds) {
  struct Case {
    const char* name;
    std::vector<QJsonObject> pages;  // the answers, in order: one per expected request
    int listed;
  };
  // In the first case page 1 links onward and last_page is 2, so page 2 is requested; its link to
  // page 3 is ignored because page 2 is already the last. In the next three cases a last_page of 5
  // does not force a request once the link is null, empty or absent.
  const std::vector<Case> cases = {
      {"next link and last page 2: one more request",
       {page({row("a")}, "/projects?page=2", 2), page({row("b")}, "/projects?page=3", 2)},
       2},
      {"next null", {page({row("a")}, QJsonValue::Null, 5)}, 1},
      {"next empty", {page({row("a")}, "", 5)}, 1},
      {"no links", {page({row("a")}, QJsonValue::Undefined, 5)}, 1},
      {"next link with last page 1", {page({row("a")}, "/projects?page=2", 1)}, 1},
      {"always a next link, no last page: stops at the page without new ids",
       {page({row("a")}, "/projects?page=2", QJsonValue::Undefined),
        page({row("a")}, "/projects?page=3", QJsonValue::Undefined)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case, otherwise the requests of earlier cases would be counted
    // again.
    server.clearLog();
    for (const QJsonObject& answer : c.pages) scriptSummaries(answer);
    const ServerProjectTotalsMap totals = run(source().fetchSummaries());
    const auto log = server.requestsTo("GET", "/projects");
    // A different count ends the test here, as the answers and the requests would no longer match
    // one to one.
    ASSERT_EQ(log.size(), c.pages.size());
    EXPECT_EQ(totals.size(), c.listed);
    // Page numbers start at 1, so the request at index 0 must ask for page 1. The rest of the
    // query stays the same from page to page.
    for (std::size_t i = 0; i < log.size(); ++i)
      EXPECT_EQ(log[i].query, "include_summary=true&page=" + std::to_string(i + 1) + "&per_page=100");
  }
}

// Every page holds one unseen id and a next link without last_page, so neither of the other stop
// conditions can apply and only the page bound ends the loop.
TEST_F(ProjectServerFiguresTest, AServerThatAlwaysBringsNewIdsIsCutOffAtTheBound) {
  // Five answers more than the bound are scripted, which shows that the client stops by itself and
  // not because the answers run out.
  for (int i = 1; i <= ProjectsRemoteDataSource::kMaxSummaryPages + 5; ++i)
    scriptSummaries(page({row(QStringLiteral("p%1").arg(i))}, "/projects?next", QJsonValue::Undefined));
  const ServerProjectTotalsMap totals = run(source().fetchSummaries());
  EXPECT_EQ(summaryRequests(), std::size_t(ProjectsRemoteDataSource::kMaxSummaryPages));
  // Reaching the bound is not an error: the pages read so far are returned, one project from each.
  EXPECT_EQ(totals.size(), ProjectsRemoteDataSource::kMaxSummaryPages);
}

TEST_F(ProjectServerFiguresTest, TheStandinPagesItsProjectsAHundredAtATime) {
  for (int i = 0; i < 150; ++i) book->put("projects", "p" + std::to_string(i), QJsonObject{{"name", "x"}});
  book->put("funder_payments", "f1", QJsonObject{{"project_id", "p7"}, {"amount", 1000}, {"currency", "USD"}});
  book->put("funder_payments", "f2", QJsonObject{{"project_id", "p7"}, {"amount", 2000000}, {"currency", "SYP"}});
  book->put("workshops", "w1", QJsonObject{{"project_id", "p7"}, {"name", "نجار"}});
  book->put("workshop_payments", "wp1",
            QJsonObject{{"project_id", "p7"}, {"workshop_id", "w1"}, {"amount", 300}, {"currency", "USD"}});
  // Selling 100 dollars for 1,300,000 pounds touches only the balance: 1000 - 300 - 100 = 600
  // dollars and 2,000,000 + 1,300,000 = 3,300,000 pounds.
  book->put("conversions", "c1",
            QJsonObject{{"project_id", "p7"}, {"type", "sell_usd"}, {"amount_usd", 100}, {"amount_syp", 1300000}});
  const ServerProjectTotalsMap totals = run(source().fetchSummaries());
  EXPECT_EQ(summaryRequests(), 2u);
  EXPECT_EQ(totals.size(), 150);
  EXPECT_EQ(totals.value("p7"), (ProjectTotals{{1000, 2000000}, {300, 0}, {600, 3300000}}));
  // A project without any money rows has zero in all three figures.
  EXPECT_EQ(totals.value("p0"), ProjectTotals{});
}

// Rows that cannot be used are skipped one by one and do not fail the page. A numeric id, a null
// summary and a row that is no object all drop out, which leaves p1.
TEST_F(ProjectServerFiguresTest, WireShapesOfTheSummaries) {
  QJsonArray rows{
      QJsonObject{{"id", 12}, {"summary", QJsonObject{{"received", 5}}}},
      QJsonObject{{"id", "no-summary"}, {"summary", QJsonValue::Null}},
      QJsonObject{{"id", "p1"},
                  {"summary", QJsonObject{{"received", 1500},
                                          {"paid", QJsonObject{{"usd", "200"}, {"syp", "1,000,000"}}},
                                          {"balance", QJsonValue::Null}}}},
      QJsonValue("not an object"),
  };
  scriptSummaries(page(rows, QJsonValue::Null, 1));
  const ServerProjectTotalsMap totals = run(source().fetchSummaries());
  EXPECT_EQ(totals.keys(), QStringList{"p1"});
  // The three figures of p1 use three shapes: the bare 1500 becomes dollars, the object's texts
  // are parsed with their thousands separators, and the null balance becomes zero in both
  // currencies.
  EXPECT_EQ(totals.value("p1"), (ProjectTotals{{1500, 0}, {200, 1000000}, {0, 0}}));

  // A body of the wrong type gives an empty map here, whereas the breakdown below reports an error
  // for one.
  scriptSummaries(QJsonValue(QStringLiteral("not an object")));
  EXPECT_TRUE(run(source().fetchSummaries()).isEmpty());
}

// A slice needs both a label and a value: the one without a label and the one with a null value
// are dropped, while a negative value is kept. A currency whose entry is not a list gives an empty
// list, without affecting the other currency.
TEST_F(ProjectServerFiguresTest, BreakdownSlicesAndItsFormatError) {
  server.script("GET", "/projects/p1/expense-breakdown",
                ScriptedAnswer{StandinResponse::json(
                    200, QJsonObject{{"usd", QJsonArray{QJsonObject{{"label", "ورشة: نجار"}, {"value", "1,250"}},
                                                        QJsonObject{{"value", 3}},
                                                        QJsonObject{{"label", "x"}, {"value", QJsonValue::Null}},
                                                        QJsonObject{{"label", "سالب"}, {"value", -4}}}},
                                     {"syp", "not a list"}})});
  EXPECT_EQ(run(source().fetchExpenseBreakdown("p1")),
            (ExpenseBreakdown{{{QStringLiteral("ورشة: نجار"), 1250}, {QStringLiteral("سالب"), -4}}, {}}));

  // Only a body that is not an object at all counts as a format error.
  server.script("GET", "/projects/p1/expense-breakdown", ScriptedAnswer{StandinResponse::json(200, QJsonArray{1, 2})});
  // The task is started and waited for separately, so that its exception can be read from
  // out->error.
  auto out = start(source().fetchExpenseBreakdown("p1"));
  waitAll(out);
  ASSERT_TRUE(out->error);
  EXPECT_EQ(exceptionText(out->error, {}), QStringLiteral("استجابة غير متوقعة لتفصيل المصاريف"));
}

TEST_F(ProjectServerFiguresTest, TheStandinComputesTheBreakdownFromItsRecords) {
  book->put("projects", "p1", QJsonObject{{"name", "برج"}});
  book->put("workshops", "w1", QJsonObject{{"project_id", "p1"}, {"name", "نجار"}});
  book->put("suppliers", "s1", QJsonObject{{"project_id", "p1"}, {"name", "حديد"}});
  book->put("workshop_payments", "wp1",
            QJsonObject{{"project_id", "p1"}, {"workshop_id", "w1"}, {"amount", 300}, {"currency", "USD"}});
  book->put("supplier_payments", "sp1",
            QJsonObject{{"project_id", "p1"}, {"supplier_id", "s1"}, {"amount", 500000}, {"currency", "SYP"}});
  book->put("statements", "st1",
            QJsonObject{{"project_id", "p1"}, {"date", "2024-05-01"}, {"execution_fee_percent", 10}});
  book->put("statement_items", "i1",
            QJsonObject{{"statement_id", "st1"}, {"description", "نقل"}, {"amount_usd", 50}, {"amount_syp", 0}});
  // This item bears the workshop's name, so it stands for payments already counted and must not be
  // added. With it the dollar base would be 650 instead of 350.
  book->put("statement_items", "i2",
            QJsonObject{{"statement_id", "st1"}, {"description", "نجار"}, {"amount_usd", 300}, {"amount_syp", 0}});
  const ExpenseBreakdown breakdown = run(source().fetchExpenseBreakdown("p1"));
  // The fee is 10 percent of 300 + 50, so 35. Party slices come first, then the statement's own
  // items, then the fee.
  EXPECT_EQ(breakdown.usd, (std::vector<ExpenseSlice>{{QStringLiteral("ورشة: نجار"), 300},
                                                      {QStringLiteral("بند إضافي: نقل"), 50},
                                                      {QStringLiteral("أجور التنفيذ (10.0%)"), 35}}));
  // The fee also applies to pounds, although the statement has no pound item: 10 percent of
  // 500,000 is 50,000.
  EXPECT_EQ(breakdown.syp, (std::vector<ExpenseSlice>{{QStringLiteral("مورد: حديد"), 500000},
                                                      {QStringLiteral("أجور التنفيذ (10.0%)"), 50000}}));
  const ServerProjectTotalsMap totals = run(source().fetchSummaries());
  // 300 + 50 + 35 = 385, the sum of the dollar slices above.
  EXPECT_EQ(totals.value("p1").paid.usd, 385);
  EXPECT_EQ(totals.value("p1").paid.syp, 550000);

  auto unknown = start(source().fetchExpenseBreakdown("nobody"));
  waitAll(unknown);
  EXPECT_EQ(apiErrorOf(unknown).statusCode(), 404);
}

// Follows one project from local only to pushed, counting requests at each step. A breakdown
// request needs the project in the server's list and a server id on the device.
TEST_F(ProjectServerFiguresTest, EachTriggerFetchesOnceAndANewProjectIsAskedForOnlyOnceListed) {
  seedProject("p1", false);
  auto totals = scope.get(serverProjectTotalsProvider, {});
  auto breakdown = scope.get(serverProjectExpenseBreakdownProvider, QStringLiteral("p1"));
  // Settled also covers failure, which is how the breakdown is expected to end here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*totals) && settled(*breakdown); }));
  EXPECT_EQ(summaryRequests(), 1u);
  EXPECT_TRUE(totals->state().value()->isEmpty());
  // Not pushed, not listed: no breakdown request, the local figures show.
  EXPECT_FALSE(breakdown->state().hasValue());
  // The gate ends in an error state with its own message and without a value, so a caller can fall
  // back to the local figures.
  EXPECT_EQ(exceptionText(breakdown->state().error(), {}), QStringLiteral("المشروع لم يُرفع بعد"));
  EXPECT_EQ(breakdownRequests("p1"), 0u);

  // The first push: the server has it, the device has its server id.
  book->put("projects", "p1", QJsonObject{{"name", "برج"}});
  book->put("funder_payments", "f1", QJsonObject{{"project_id", "p1"}, {"amount", 1000}, {"currency", "USD"}});
  // Both the server's record and the local server id are in place before the trigger fires, so
  // that the refresh finds the two conditions met.
  markPushed("p1");
  RefreshTrigger& trigger = scope.read(serverFiguresRefreshProvider);
  trigger.fire();
  // Both figures were already settled before the trigger, so the request count is part of the
  // condition; without it the wait could pass on the previous round.
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*totals) && settled(*breakdown) && breakdownRequests("p1") == 1; }));
  EXPECT_EQ(summaryRequests(), 2u);
  EXPECT_EQ(totals->state().value()->value("p1").received, (DualAmount{1000, 0}));
  // The project has no expenses yet, so the server's breakdown is empty. That is a value, unlike
  // the error state before the push.
  EXPECT_EQ(breakdown->state().value(), ExpenseBreakdown{});

  // One more trigger: one more request of each.
  trigger.fire();
  // The pause lets the new requests start, since the settled check alone could still see the
  // previous round.
  QTest::qWait(50);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*totals) && settled(*breakdown); }));
  EXPECT_EQ(summaryRequests(), 3u);
  EXPECT_EQ(breakdownRequests("p1"), 2u);

  // Without a trigger nothing is fetched.
  QTest::qWait(100);
  EXPECT_EQ(summaryRequests(), 3u);
}

// The other half of the gate: the server lists the project, but the device holds no server id for
// it.
TEST_F(ProjectServerFiguresTest, ListedOnTheServerButNeverPushedHereAsksNothing) {
  seedProject("p1", false);
  book->put("projects", "p1", QJsonObject{{"name", "برج"}});
  auto breakdown = scope.get(serverProjectExpenseBreakdownProvider, QStringLiteral("p1"));
  auto totals = scope.get(serverProjectTotalsProvider, {});
  // The totals must have a value first, so that the list containing p1 has arrived before the
  // absence of a breakdown request is checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*totals) && settled(*breakdown) && totals->state().hasValue(); }));
  // Leaves time for a breakdown request that the arriving list might set off.
  QTest::qWait(50);
  EXPECT_EQ(breakdownRequests("p1"), 0u);
  EXPECT_FALSE(breakdown->state().hasValue());
}

// The choice depends on whether the server figure has ever had a value, not on what the value is
// or on how the latest refresh ended.
TEST_F(ProjectServerFiguresTest, TheServerFigureWinsFromItsFirstSuccessOnAndSurvivesAFailedRefresh) {
  seedProject("p1", true);
  book->put("projects", "p1", QJsonObject{{"name", "برج"}});
  book->put("funder_payments", "f1", QJsonObject{{"project_id", "p1"}, {"amount", 70}, {"currency", "USD"}});
  // The local 5 dollars differ from the server's 70, so each expectation shows which source was
  // chosen.
  const auto local = AsyncValue<ProjectTotals>::data(ProjectTotals{{5, 0}, {}, {5, 0}});
  const auto localBreakdown = AsyncValue<ExpenseBreakdown>::data(ExpenseBreakdown{{{QStringLiteral("محلي"), 5}}, {}});

  auto totals = scope.get(serverProjectTotalsProvider, {});
  auto breakdown = scope.get(serverProjectExpenseBreakdownProvider, QStringLiteral("p1"));
  // Before the first answer: the local figures.
  EXPECT_EQ(chooseProjectTotals(totals->state(), local, "p1")->received, (DualAmount{5, 0}));
  // No event loop has run since the figures were created, so no answer can have arrived yet.
  EXPECT_EQ(chooseExpenseBreakdown(breakdown->state(), localBreakdown), localBreakdown.value());
  ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*totals) && breakdown->state().hasValue(); }));
  EXPECT_EQ(chooseProjectTotals(totals->state(), local, "p1")->received, (DualAmount{70, 0}));
  // The server's breakdown is empty and still replaces the local one with its slice of 5.
  EXPECT_EQ(chooseExpenseBreakdown(breakdown->state(), localBreakdown), ExpenseBreakdown{});
  // A project the server does not list keeps its local figure.
  EXPECT_EQ(chooseProjectTotals(totals->state(), local, "other")->received, (DualAmount{5, 0}));
  // A failed local computation shows nothing.
  EXPECT_EQ(chooseProjectTotals(totals->state(), AsyncValue<ProjectTotals>::error(nullptr), "other"), std::nullopt);

  // The refresh fails: the server's figures stay in use.
  server.script("GET", "/projects", ScriptedAnswer{StandinResponse::error(500, "SERVER_ERROR", "boom"), {}, 1});
  server.script("GET", "/projects/p1/expense-breakdown",
                ScriptedAnswer{StandinResponse::error(500, "SERVER_ERROR", "boom"), {}, 1});
  scope.read(serverFiguresRefreshProvider).fire();
  // After a failed refresh the state holds the error and the last value side by side.
  ASSERT_TRUE(QTest::qWaitFor([&] { return totals->state().hasError() && breakdown->state().hasError(); }));
  EXPECT_EQ(chooseProjectTotals(totals->state(), local, "p1")->received, (DualAmount{70, 0}));
  EXPECT_EQ(chooseExpenseBreakdown(breakdown->state(), localBreakdown), ExpenseBreakdown{});
}

TEST_F(ProjectServerFiguresTest, ALateAnswerNeverOverwritesANewerOne) {
  // The first request gets the slow answer listing "old"; the second is answered from the record
  // book, which lists "new". The ids therefore tell which answer is shown.
  scriptSummaries(page({row("old", 1)}, QJsonValue::Null, 1), 1, std::chrono::milliseconds(400));
  book->put("projects", "new", QJsonObject{{"name", "برج"}});
  auto totals = scope.get(serverProjectTotalsProvider, {});
  QTest::qWait(50);  // the first request is on its way
  // Fired only after the pause, so that the first request and not the second takes the delayed
  // answer.
  scope.read(serverFiguresRefreshProvider).fire();
  ASSERT_TRUE(QTest::qWaitFor([&] { return summaryRequests() == 2u; }, 5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return totals->state().hasValue(); }));
  EXPECT_EQ(totals->state().value()->keys(), QStringList{"new"});
  // With the 50 ms above this exceeds the 400 ms delay, so the old answer has had its chance to
  // overwrite the new one.
  QTest::qWait(500);  // the delayed first answer has come and gone
  EXPECT_EQ(totals->state().value()->keys(), QStringList{"new"});
  // The outdated answer must not bring the loading state back either.
  EXPECT_FALSE(totals->state().isLoading());
}

// Two figures share one trigger and differ only in their failure mode. Both get 1 on the first
// call and an exception on the second.
TEST_F(ProjectServerFiguresTest, ADroppingFigureFallsBackOnFailure) {
  // The trigger and the counters are declared before the figures, which hold references to them,
  // and so outlive them.
  RefreshTrigger trigger;
  int keptCalls = 0;
  int droppedCalls = 0;
  ServerFigure<int> keeping(
      &trigger, [&keptCalls] { return answerUntilTheSecondCall(++keptCalls); }, nullptr,
      ServerFigureFailure::keepLastValue);
  ServerFigure<int> dropping(
      &trigger, [&droppedCalls] { return answerUntilTheSecondCall(++droppedCalls); }, nullptr,
      ServerFigureFailure::dropValue);
  // Both need their first value before the trigger fires, otherwise there would be nothing to keep
  // or drop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeping.state().hasValue() && dropping.state().hasValue(); }));
  trigger.fire();
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeping.state().hasError() && dropping.state().hasError(); }));
  EXPECT_EQ(keeping.state().value(), 1);
  EXPECT_EQ(dropping.state().value(), std::nullopt);
  // One generation for the initial fetch and one for the trigger; the failed fetch counts as well.
  EXPECT_EQ(keeping.generation(), 2);
}

}  // namespace
}  // namespace korvane::test
