// The server's supplier figures against the stand-in: the wire shapes, the
// stand-in's own computation, the refresh rule and the last map kept through
// a failed refetch.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "features/suppliers/data/supplier_server_figures.h"
#include "support/server_figures_fixture.h"

namespace korvane::test {
namespace {

class SupplierServerFiguresTest : public ServerFiguresTest {
 protected:
  SuppliersRemoteDataSource& source() { return scope.read(suppliersRemoteDataSourceProvider); }
  static constexpr const char* kPath = "/projects/p1/suppliers";
};

TEST_F(SupplierServerFiguresTest, SummariesReadTheSameFromABareListOrData) {
  const QJsonArray rows{
      QJsonObject{{"id", "s1"},
                  {"summary", QJsonObject{{"due", 500},
                                          {"paid", QJsonObject{{"usd", "1,200.5"}, {"syp", QJsonValue::Null}}},
                                          {"balance", "ignored"}}}},
      QJsonObject{{"id", "s2"}, {"summary", QJsonObject{{"due", QJsonObject{{"usd", 1}, {"syp", "2,000,000"}}}}}},
      QJsonObject{{"id", "s3"}, {"summary", QJsonObject{{"due", "junk"}, {"paid", true}}}},
      QJsonObject{{"id", 4}, {"summary", QJsonObject{{"due", 5}}}},
      QJsonObject{{"id", "no-summary"}},
      QJsonValue("text"),
  };
  const SupplierSummaries expected{
      {"s1", {{500, 0}, {1200.5, 0}}}, {"s2", {{1, 2000000}, {0, 0}}}, {"s3", {{0, 0}, {0, 0}}}};
  script(kPath, rows);
  EXPECT_EQ(run(source().fetchProjectSummaries("p1")), expected);
  script(kPath, QJsonObject{{"data", rows}});
  EXPECT_EQ(run(source().fetchProjectSummaries("p1")), expected);
  server.script("GET", kPath, standin::ScriptedAnswer{standin::StandinResponse::noContent()});
  EXPECT_TRUE(run(source().fetchProjectSummaries("p1")).isEmpty());
  script(kPath, QJsonObject{{"rows", rows}});
  EXPECT_TRUE(run(source().fetchProjectSummaries("p1")).isEmpty());
}

TEST_F(SupplierServerFiguresTest, TheStandinComputesFromThePushedRecords) {
  putOnServer("suppliers", "s1", {{"project_id", "p1"}, {"name", "حديد"}});
  putOnServer("suppliers", "s2", {{"project_id", "p1"}, {"name", "إسمنت"}});
  putOnServer("suppliers", "s3", {{"project_id", "p2"}, {"name", "بلوك"}});
  putOnServer("invoices", "i1", {{"supplier_id", "s1"}, {"total_amount", 100}, {"currency", "USD"}});
  putOnServer("invoices", "i2", {{"supplier_id", "s1"}, {"total_amount", 250}, {"currency", "USD"}});
  putOnServer("invoices", "i3", {{"supplier_id", "s1"}, {"total_amount", 1000000}, {"currency", "SYP"}});
  putOnServer("invoices", "i4", {{"supplier_id", "s1"}, {"total_amount", 7}, {"currency", "USD"}}, true);
  putOnServer("supplier_payments", "sp1", {{"supplier_id", "s1"}, {"amount", 400}, {"currency", "USD"}});
  putOnServer("supplier_payments", "sp2", {{"supplier_id", "s2"}, {"amount", 9000}, {"currency", "SYP"}});
  EXPECT_EQ(run(source().fetchProjectSummaries("p1")),
            (SupplierSummaries{{"s1", {{350, 1000000}, {400, 0}}}, {"s2", {{0, 0}, {0, 9000}}}}));
  EXPECT_TRUE(run(source().fetchProjectSummaries("nobody")).isEmpty());
}

TEST_F(SupplierServerFiguresTest, RefetchesOnlyAfterACycleThatChangedSomethingAndKeepsTheLastMap) {
  putOnServer("suppliers", "s1", {{"project_id", "p1"}, {"name", "حديد"}});
  auto summaries = scope.get(serverSupplierSummariesProvider, QStringLiteral("p1"));
  ASSERT_TRUE(waitSettled(*summaries));
  const SupplierSummaries first = *summaries->state().value();
  EXPECT_EQ(first.keys(), QStringList{"s1"});

  reports.send(reportOf(0, 0, 2, 0, 0, QStringLiteral("NETWORK_ERROR")));
  reports.send(reportOf(0, 0, 0, 0, 3, std::nullopt, 3));
  QTest::qWait(100);
  EXPECT_EQ(requests(kPath), 1u);

  scriptFailure(kPath);
  reports.send(reportOf(0, 0, 1, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return summaries->state().hasError(); }));
  EXPECT_EQ(requests(kPath), 2u);
  // The cards go on showing the server's figures.
  const AsyncValue<SupplierCardFigures> local =
      AsyncValue<SupplierCardFigures>::data({{"s1", {{1, 1}, {1, 1}}}, {"s2", {{5, 0}, {6, 0}}}});
  EXPECT_EQ(supplierCardFigureOf(summaries->state(), local, "s1"), (SupplierCardFigure{{0, 0}, {0, 0}}));
  EXPECT_EQ(supplierCardFigureOf(summaries->state(), local, "s2"), (SupplierCardFigure{{5, 0}, {6, 0}}));
  EXPECT_EQ(supplierCardFigureOf(summaries->state(), local, "s9"), SupplierCardFigure{});
}

}  // namespace
}  // namespace korvane::test
