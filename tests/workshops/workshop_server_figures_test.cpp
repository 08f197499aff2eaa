// The server's workshop figures against the stand-in: the wire shapes of the
// summaries and of the settlement, the stand-in's own computation, the gate
// for workshops never pushed, the adopted settlement and the refresh rule.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTimeZone>

#include <limits>

#include "core/utils/exception_text.h"
#include "features/workshops/data/workshop_model.h"
#include "features/workshops/data/workshop_server_figures.h"
#include "support/server_figures_fixture.h"

namespace korvane::test {
namespace {

using standin::StandinResponse;

// The time an item gets when the server's text is missing or cannot be read and no local item
// supplies one.
const QDateTime kEpoch = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());

// Rows are written straight into the tables here, without the use cases, so a test can choose the
// times and decide whether a workshop already has a server id.
class WorkshopServerFiguresTest : public ServerFiguresTest {
 protected:
  WorkshopsRemoteDataSource& source() { return scope.read(workshopsRemoteDataSourceProvider); }

  // A local workshop of p1; `pushed` gives it the server id of an acknowledged push.
  void seedWorkshop(const QString& id, bool pushed) {
    await(db().transaction([=](Tx& tx) {
      auto row = workshopInsert(id, QStringLiteral("p1"));
      if (pushed) row.serverId = QStringLiteral("srv-") + id;
      tx.insert(row);
    }));
  }
  // Turns a local workshop into a pushed one in the middle of a test, as an acknowledged push
  // would.
  void markPushed(const QString& id) {
    await(db().transaction([=](Tx& tx) {
      tx.execute("UPDATE workshops SET server_id = ? WHERE id = ?", QStringLiteral("srv-") + id, id);
    }));
  }
  // The update time is set later than the creation time, so a test can tell which of the two was
  // carried over.
  ContractItem seedItem(const QString& id, const QString& workshopId, double price, double quantity, qint64 created) {
    const ContractItem item{.id = id,
                            .workshopId = workshopId,
                            .description = QStringLiteral("سقف"),
                            .unit = QStringLiteral("م2"),
                            .unitPrice = price,
                            .currency = AppCurrency::usd,
                            .settledQuantity = quantity,
                            .createdAt = at(created),
                            .updatedAt = at(created + 5)};
    await(db().transaction([item](Tx& tx) { tx.insert(ContractItemModel::toInsertCompanion(item)); }));
    return item;
  }
  // Waits for the task and hands back its error without throwing it, for tests that compare the
  // error text.
  std::exception_ptr failureOf(QCoro::Task<WorkshopSettlement>&& task) {
    auto out = start(std::move(task));
    waitAll(out);
    return out->error;
  }
};

// The server may answer with a bare list or with an object holding it under "data". The rows are
// scripted in both forms, and the two results must equal the same expected map.
TEST_F(WorkshopServerFiguresTest, SummariesReadTheSameFromABareListOrData) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    QJsonValue paid;
    QJsonValue count;
    WorkshopSummary expected;
  };
  // A plain number or text for "paid" counts as dollars, and commas in numbers are dropped:
  // "1,000" reads as 1000. Counts are cut towards zero, so 3.9 gives 3 and -2.7 gives -2, and
  // those beyond the int range stop at its ends. A text that is no number gives 0.
  const std::vector<Case> cases = {
      {150, 3.9, {{150, 0}, 3}},
      {QJsonValue::Null, QJsonValue::Null, {{0, 0}, 0}},
      {QJsonObject{{"usd", "1,000"}, {"syp", 500000}}, "1,200", {{1000, 500000}, 1200}},
      {"250.5", "many", {{250.5, 0}, 0}},
      {QJsonValue::Undefined, QJsonValue::Undefined, {{0, 0}, 0}},
      {0, 1e30, {{0, 0}, kMax}},
      {0, -1e30, {{0, 0}, kMin}},
      {0, "99999999999", {{0, 0}, kMax}},
      {0, -2.7, {{0, 0}, -2}},
  };
  QJsonArray rows;
  WorkshopSummaries expected;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    QJsonObject summary;
    // Undefined stands for leaving the key out, which is a different input from an explicit null;
    // both must read as zero.
    if (!cases[i].paid.isUndefined()) summary.insert("paid", cases[i].paid);
    if (!cases[i].count.isUndefined()) summary.insert("contract_item_count", cases[i].count);
    const QString id = QStringLiteral("w%1").arg(i);
    rows.append(QJsonObject{{"id", id}, {"summary", summary}});
    expected.insert(id, cases[i].expected);
  }
  // Skipped: a number id, a summary that is not an object, elements that are not objects.
  rows.append(QJsonObject{{"id", 12}, {"summary", QJsonObject{{"paid", 5}}}});
  // A null "paid" reads as zero, but a summary that is itself null or a list drops the workshop
  // from the map altogether.
  rows.append(QJsonObject{{"id", "no-summary"}, {"summary", QJsonValue::Null}});
  rows.append(QJsonObject{{"id", "list-summary"}, {"summary", QJsonArray{1}}});
  rows.append("text");
  rows.append(7);
  // A later row with the same id replaces the earlier one.
  rows.append(QJsonObject{{"id", "w1"}, {"summary", QJsonObject{{"paid", 9}, {"contract_item_count", 1}}}});
  // insert() replaces the entry in the expected map too: "w1" was the case with nulls and now has
  // 9 dollars and one item.
  expected.insert("w1", WorkshopSummary{{9, 0}, 1});

  const std::string path = "/projects/p1/workshops";
  script(path, rows);
  const WorkshopSummaries fromList = run(source().fetchProjectSummaries("p1"));
  script(path, QJsonObject{{"data", rows}});
  const WorkshopSummaries fromData = run(source().fetchProjectSummaries("p1"));
  EXPECT_EQ(fromList, expected);
  EXPECT_EQ(fromData, expected);

  // Bodies without rows give an empty map.
  server.script("GET", path, standin::ScriptedAnswer{StandinResponse::noContent()});
  EXPECT_TRUE(run(source().fetchProjectSummaries("p1")).isEmpty());
  // None of these bodies is an error; the caller just gets no figures.
  for (const QJsonValue& body : {QJsonValue(QJsonObject{{"data", "x"}}), QJsonValue("text"), QJsonValue(3)}) {
    script(path, body);
    EXPECT_TRUE(run(source().fetchProjectSummaries("p1")).isEmpty());
  }
}

TEST_F(WorkshopServerFiguresTest, SettlementLinesTotalsCurrenciesAndItemDefaults) {
  struct Case {
    QJsonValue currency;
    QJsonValue lineTotal;
    // Only the exact code "SYP" reads as Syrian pounds. Lower case, the Arabic label, null and a
    // missing key all read as dollars.
    AppCurrency expectedCurrency;
    // An object adds up its two amounts, so usd "2" with a null syp gives 2. A number or a numeric
    // text is taken as it is. Without a usable total, such as a missing key, null, a list or true,
    // the line falls back to 12.5 * 4 = 50.
    double expectedTotal;
  };
  // Every item: unit price 12.5, quantity 4 (so the fallback total is 50).
  const std::vector<Case> cases = {
      {"SYP", QJsonObject{{"usd", 0}, {"syp", 7500}}, AppCurrency::syp, 7500},
      {"syp", 40, AppCurrency::usd, 40},
      {QJsonValue::Undefined, "1,250", AppCurrency::usd, 1250},
      {"USD", QJsonValue::Undefined, AppCurrency::usd, 50},
      {QJsonValue::Null, QJsonValue::Null, AppCurrency::usd, 50},
      {"دولار", QJsonArray{1}, AppCurrency::usd, 50},
      {"SYP", true, AppCurrency::syp, 50},
      {"SYP", QJsonObject{{"usd", "2"}, {"syp", QJsonValue::Null}}, AppCurrency::syp, 2},
  };
  // Neither of these two elements yields a line, so the result starts with case 0 and can be
  // compared by index.
  QJsonArray lines{"not a line", QJsonObject{{"item", "not an item"}, {"line_total", 5}}};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The quantity is sent as a text on purpose. The item has no workshop id and no times, so
    // these come from the requested workshop and from kEpoch.
    QJsonObject item{{"id", QStringLiteral("i%1").arg(i)}, {"unit_price", 12.5}, {"settled_quantity", "4"}};
    if (!cases[i].currency.isUndefined()) item.insert("currency", cases[i].currency);
    QJsonObject line{{"item", item}};
    if (!cases[i].lineTotal.isUndefined()) line.insert("line_total", cases[i].lineTotal);
    lines.append(line);
  }
  // An item with almost nothing in it is still a line. Its own workshop id wins over the requested
  // one, the null unit becomes empty, and only the readable one of the two times is kept. Without
  // a price, quantity or total the line comes to 0.
  lines.append(QJsonObject{{"item", QJsonObject{{"workshop_id", "other"},
                                                {"description", "بلاط"},
                                                {"unit", QJsonValue::Null},
                                                {"created_at", "2024-05-01T10:00:00.000Z"},
                                                {"updated_at", "yesterday"}}}});
  // The totals do not match the lines, so a reader that worked them out itself would be caught.
  // The plain 5 is dollars and the null is zero.
  script("/workshops/w1/settlement", QJsonObject{{"lines", lines},
                                                 {"total_due", QJsonObject{{"usd", 99}, {"syp", "1,000"}}},
                                                 {"paid", 5},
                                                 {"remaining", QJsonValue::Null}});
  const WorkshopSettlement settlement = run(source().fetchSettlement("w1"));
  ASSERT_EQ(settlement.lines.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const SettlementLine& line = settlement.lines[i];
    EXPECT_EQ(line.item.currency, cases[i].expectedCurrency);
    EXPECT_EQ(line.lineTotal, cases[i].expectedTotal);
    EXPECT_EQ(line.item.workshopId, "w1");
    EXPECT_EQ(line.item.settledQuantity, 4);
    EXPECT_EQ(line.item.createdAt, kEpoch);
  }
  const ContractItem& last = settlement.lines.back().item;
  EXPECT_EQ(last.id, "");
  EXPECT_EQ(last.workshopId, "other");
  EXPECT_EQ(last.unit, "");
  EXPECT_EQ(last.createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()));
  EXPECT_EQ(last.updatedAt, kEpoch);
  EXPECT_EQ(settlement.lines.back().lineTotal, 0);
  // The totals as sent, not recomputed.
  EXPECT_EQ(settlement.totalDue, (DualAmount{99, 1000}));
  EXPECT_EQ(settlement.paid, (DualAmount{5, 0}));
  EXPECT_EQ(settlement.remaining, (DualAmount{0, 0}));

  // "lines" that is not a list gives no lines.
  script("/workshops/w1/settlement", QJsonObject{{"lines", QJsonObject{}}, {"paid", 1}});
  // This reads as an empty settlement and not as a failure, unlike a body that is not an object.
  EXPECT_FALSE(run(source().fetchSettlement("w1")).hasItems());
}

TEST_F(WorkshopServerFiguresTest, ALineTotalThatOverflowsReadsAsZero) {
  struct Case {
    QJsonValue unitPrice;
    QJsonValue quantity;
    QJsonValue lineTotal;
    double expectedTotal;
  };
  // 1e300 * 1e300 is beyond what a double can hold and would be infinite, so the line reads 0. The
  // sum of two amounts of 1.7e308 overflows too, and it gives 0 instead of falling back to 1 * 1.
  // Large but finite results stay: 1e150 * 2 is 2e150. In the last case the sent 4 + 5 = 9 wins
  // over 2 * 3.
  const std::vector<Case> cases = {
      {1e300, 1e300, QJsonValue::Undefined, 0}, {-1e300, 1e300, QJsonValue::Undefined, 0},
      {"1e200", "1e200", QJsonValue::Null, 0},  {1, 1, QJsonObject{{"usd", 1.7e308}, {"syp", 1.7e308}}, 0},
      {1e150, 2, QJsonValue::Undefined, 2e150}, {2, 3, QJsonObject{{"usd", 4}, {"syp", 5}}, 9},
  };
  QJsonArray lines;
  for (const Case& c : cases) {
    QJsonObject line{{"item", QJsonObject{{"id", "i"}, {"unit_price", c.unitPrice}, {"settled_quantity", c.quantity}}}};
    if (!c.lineTotal.isUndefined()) line.insert("line_total", c.lineTotal);
    lines.append(line);
  }
  script("/workshops/w1/settlement", QJsonObject{{"lines", lines}});
  const WorkshopSettlement settlement = run(source().fetchSettlement("w1"));
  // The lines share the id "i" and are still all kept, in the order they were sent.
  ASSERT_EQ(settlement.lines.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(settlement.lines[i].lineTotal, cases[i].expectedTotal);
  }
}

TEST_F(WorkshopServerFiguresTest, ASettlementThatCannotBeReadFails) {
  // A missing or null unit is tolerated, but a number is the wrong type and makes the whole
  // settlement unreadable. The same goes for a currency that is a boolean, while an unknown text
  // merely reads as dollars.
  const QJsonObject badUnit{{"lines", QJsonArray{QJsonObject{{"item", QJsonObject{{"unit", 5}}}}}}};
  const QJsonObject badCurrency{{"lines", QJsonArray{QJsonObject{{"item", QJsonObject{{"currency", true}}}}}}};
  for (const QJsonValue& body :
       {QJsonValue(QJsonArray{1, 2}), QJsonValue("text"), QJsonValue(badUnit), QJsonValue(badCurrency)}) {
    script("/workshops/w1/settlement", body);
    // The message is the same whether the body or a single field is at fault.
    EXPECT_EQ(exceptionText(failureOf(source().fetchSettlement("w1")), {}),
              QStringLiteral("استجابة غير متوقعة لكشف التسوية"));
  }
}

TEST_F(WorkshopServerFiguresTest, TheStandinComputesFromThePushedRecords) {
  putOnServer("workshops", "w1", {{"project_id", "p1"}, {"name", "نجار"}});
  putOnServer("workshops", "w2", {{"project_id", "p1"}, {"name", "حداد"}});
  // This workshop and item "i3" are put with a final true and must not appear in any figure;
  // "elsewhere" belongs to p2 and must stay out of p1.
  putOnServer("workshops", "gone", {{"project_id", "p1"}, {"name", "x"}}, true);
  putOnServer("workshops", "elsewhere", {{"project_id", "p2"}, {"name", "x"}});
  putOnServer("contract_items", "i1",
              {{"workshop_id", "w1"}, {"unit_price", 10}, {"settled_quantity", 3}, {"currency", "USD"}});
  putOnServer("contract_items", "i2",
              {{"workshop_id", "w1"}, {"unit_price", 5000}, {"settled_quantity", 2}, {"currency", "SYP"}});
  putOnServer("contract_items", "i3", {{"workshop_id", "w1"}, {"unit_price", 1}, {"settled_quantity", 1}}, true);
  putOnServer("workshop_payments", "wp1", {{"workshop_id", "w1"}, {"amount", 12}, {"currency", "USD"}});
  putOnServer("workshop_payments", "wp2", {{"workshop_id", "w1"}, {"amount", 4000}, {"currency", "SYP"}});

  const WorkshopSummaries summaries = run(source().fetchProjectSummaries("p1"));
  // "w1" counts two items, since "i3" is left out. "w2" has neither items nor payments but is
  // still listed, with zeros.
  EXPECT_EQ(summaries, (WorkshopSummaries{{"w1", {{12, 4000}, 2}}, {"w2", {{0, 0}, 0}}}));

  const WorkshopSettlement settlement = run(source().fetchSettlement("w1"));
  ASSERT_EQ(settlement.lines.size(), 2u);
  EXPECT_EQ(settlement.lines[0].item.id, "i1");
  // 10 * 3 = 30 dollars; the other item gives 5000 * 2 = 10000 pounds.
  EXPECT_EQ(settlement.lines[0].lineTotal, 30);
  EXPECT_EQ(settlement.lines[1].item.currency, AppCurrency::syp);
  EXPECT_EQ(settlement.lines[1].lineTotal, 10000);
  EXPECT_NE(settlement.lines[1].item.createdAt, kEpoch);
  EXPECT_EQ(settlement.totalDue, (DualAmount{30, 10000}));
  EXPECT_EQ(settlement.paid, (DualAmount{12, 4000}));
  // Each currency is settled on its own: 30 - 12 = 18 dollars and 10000 - 4000 = 6000 pounds.
  EXPECT_EQ(settlement.remaining, (DualAmount{18, 6000}));

  // A deleted workshop answers like one that never existed.
  for (const char* unknown : {"nobody", "gone"}) {
    auto out = start(source().fetchSettlement(unknown));
    waitAll(out);
    EXPECT_EQ(apiErrorOf(out).statusCode(), 404) << unknown;
  }
  // Only with the bearer token of a session.
  run(scope.read(sessionStorageProvider).saveAccessToken(QStringLiteral("not-a-token")));
  for (const std::string path : {"/projects/p1/workshops", "/workshops/w1/settlement", "/projects/p1/suppliers"}) {
    // Clears the log so that front() is the first request of this round, whatever the client may
    // send after the refusal.
    server.clearLog();
    auto out = start(scope.read(apiClientProvider).get(QString::fromStdString(path)));
    waitAll(out);
    // Guards the front() below, which must not be called on an empty list.
    ASSERT_FALSE(server.requestsTo("GET", path).empty()) << path;
    EXPECT_EQ(server.requestsTo("GET", path).front().status, 401) << path;
  }
}

TEST_F(WorkshopServerFiguresTest, TheTabShowsTheLocalSettlementUntilTheServerHasOneAndKeepsIt) {
  seedWorkshop("w1", false);
  // The local settlement comes to 10 * 2 = 20 dollars, which differs from the server's 70 later
  // on, so the total tells which one is shown.
  const ContractItem local = seedItem("i1", "w1", 10, 2, 1700000000);
  // Both handles are held to the end; a family member is disposed with its last holder, and the
  // adopted settlement would be lost with it.
  auto adopted = scope.get(adoptedWorkshopSettlementProvider, QStringLiteral("w1"));
  auto server = scope.get(serverWorkshopSettlementProvider, QStringLiteral("w1"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return adopted->state().hasValue() && server->state().hasError(); }));
  // Never pushed: no request, the local settlement shows.
  EXPECT_EQ(exceptionText(server->state().error(), {}), QStringLiteral("الورشة لم تُرفع بعد"));
  // The check for a server id comes before the request, so the server is never asked about a
  // workshop it cannot know.
  EXPECT_EQ(requests("/workshops/w1/settlement"), 0u);
  EXPECT_EQ(adopted->state().value()->totalDue, (DualAmount{20, 0}));

  // Pushed; the server's items carry times that cannot be read.
  markPushed("w1");
  // Item "i1" also exists locally and "i9" does not, which separates the two ways an unreadable
  // time is filled in.
  const QJsonObject answer{
      {"lines",
       QJsonArray{QJsonObject{{"item", QJsonObject{{"id", "i1"}, {"created_at", "garbage"}}}, {"line_total", 70}},
                  QJsonObject{{"item", QJsonObject{{"id", "i9"}, {"created_at", "garbage"}}}}}},
      {"total_due", 70},
      {"paid", QJsonValue::Null},
      {"remaining", 70}};
  script("/workshops/w1/settlement", answer);
  // Setting the server id alone is not what the test relies on for a fetch: the report of a cycle
  // that pulled something asks for one. The answer has to be scripted before it is sent.
  reports.send(reportOf(0, 0, 1, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return adopted->state().value() && adopted->state().value()->hasItems() &&
           adopted->state().value()->totalDue == DualAmount{70, 0};
  }));
  const WorkshopSettlement shown = *adopted->state().value();
  ASSERT_EQ(shown.lines.size(), 2u);
  // The server's line takes its times from the local item with the same id, while its total stays
  // the server's 70.
  EXPECT_EQ(shown.lines[0].item.createdAt, local.createdAt);
  EXPECT_EQ(shown.lines[0].item.updatedAt, local.updatedAt);
  EXPECT_EQ(shown.lines[0].lineTotal, 70);
  // No local item has the id "i9", so there is nothing to borrow a time from.
  EXPECT_EQ(shown.lines[1].item.createdAt, kEpoch);
  EXPECT_EQ(requests("/workshops/w1/settlement"), 1u);

  // A failed refetch, then one that cannot be read: the server's settlement stays.
  scriptFailure("/workshops/w1/settlement");
  reports.send(reportOf(1, 0, 0, 0));
  // The request count is part of the condition because the error state can outlast a step: in the
  // next wait the error from this one would otherwise satisfy the check at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server->state().hasError() && requests("/workshops/w1/settlement") == 2; }));
  // An empty list is a successful answer whose body is not an object, so it fails in reading, not
  // in transport.
  script("/workshops/w1/settlement", QJsonArray{});
  reports.send(reportOf(1, 0, 0, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server->state().hasError() && requests("/workshops/w1/settlement") == 3; }));
  // The whole settlement is compared, so neither failure may bring back the local 20 or blank out
  // any line.
  EXPECT_EQ(*adopted->state().value(), shown);
}

TEST_F(WorkshopServerFiguresTest, AnUnreadableFirstAnswerLeavesTheLocalSettlement) {
  // Pushed from the start, so the first read already asks the server.
  seedWorkshop("w2", true);
  seedItem("i1", "w2", 3, 3, 1700000000);
  script("/workshops/w2/settlement", QJsonValue("not an object"));
  auto adopted = scope.get(adoptedWorkshopSettlementProvider, QStringLiteral("w2"));
  auto server = scope.get(serverWorkshopSettlementProvider, QStringLiteral("w2"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server->state().hasError() && adopted->state().hasValue(); }));
  EXPECT_EQ(exceptionText(server->state().error(), {}), QStringLiteral("استجابة غير متوقعة لكشف التسوية"));
  // 3 * 3 = 9 from the local item: with no earlier server answer to keep, the local settlement
  // stays on show.
  EXPECT_EQ(adopted->state().value()->totalDue, (DualAmount{9, 0}));
  // The unreadable answer is not asked for again on its own.
  EXPECT_EQ(requests("/workshops/w2/settlement"), 1u);
}

// Sends a series of sync reports and counts the requests each one causes, so needless fetches fail
// the test just as missing ones do.
TEST_F(WorkshopServerFiguresTest, OnlyACycleWithoutErrorThatChangedSomethingFetchesAgain) {
  putOnServer("workshops", "w1", {{"project_id", "p1"}, {"name", "نجار"}});
  auto summaries = scope.get(serverWorkshopSummariesProvider, QStringLiteral("p1"));
  // The first load makes one request of its own, which is why the expected count below starts at
  // 1.
  ASSERT_TRUE(waitSettled(*summaries));
  ASSERT_EQ(requests("/projects/p1/workshops"), 1u);
  struct Case {
    const char* name;
    SyncCycleReport report;
    bool fetches;
  };
  // An error rules out a fetch even when records were pulled. Without an error, something must
  // have been pulled or applied; a cycle that only pushed and had rejections does not count. The
  // two fetching cases raise the count from 1 to 3.
  const std::vector<Case> cases = {
      {"an error, with pulled records", reportOf(0, 0, 3, 0, 0, QStringLiteral("SERVER_ERROR")), false},
      {"only pushed and rejected", reportOf(0, 0, 0, 0, 2, std::nullopt, 2), false},
      {"nothing at all", reportOf(0, 0, 0, 0), false},
      {"one pulled", reportOf(0, 0, 1, 0), true},
      {"one applied", reportOf(1, 0, 0, 0, 0, std::nullopt, 1), true},
  };
  std::size_t expected = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.send(c.report);
    if (c.fetches) ++expected;
    // The wait below ends at once when the count already matches, so this pause gives an unwanted
    // request time to arrive.
    QTest::qWait(50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests("/projects/p1/workshops") == expected; }));
    ASSERT_TRUE(waitSettled(*summaries));
    // Counted again after the provider has settled, to catch a second request for the same report.
    EXPECT_EQ(requests("/projects/p1/workshops"), expected);
  }
  EXPECT_EQ(summaries->state().value()->keys(), QStringList{"w1"});

  // A failed refetch keeps the last map.
  scriptFailure("/projects/p1/workshops");
  reports.send(reportOf(0, 0, 1, 0));
  // The state can hold an error and the last value together, so the figures stay readable after a
  // failed refetch.
  ASSERT_TRUE(QTest::qWaitFor([&] { return summaries->state().hasError(); }));
  EXPECT_EQ(summaries->state().value()->keys(), QStringList{"w1"});
}

}  // namespace
}  // namespace korvane::test
