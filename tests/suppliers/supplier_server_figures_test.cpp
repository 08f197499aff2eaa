// The server's supplier figures against the stand-in: the wire shapes, the
// stand-in's own computation, the refresh rule and the last map kept through
// a failed refetch.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "features/suppliers/data/supplier_figures_queries.h"
#include "features/suppliers/data/supplier_payment_repository_impl.h"
#include "features/suppliers/data/supplier_repository_impl.h"
#include "features/suppliers/data/supplier_server_figures.h"
#include "features/suppliers/domain/usecases/add_invoice_item_usecase.h"
#include "features/suppliers/domain/usecases/add_invoice_usecase.h"
#include "features/suppliers/domain/usecases/add_supplier_payment_usecase.h"
#include "features/suppliers/domain/usecases/add_supplier_usecase.h"
#include "shared_providers/sync_engine_providers.h"
#include "support/manual_clock.h"
#include "support/server_figures_fixture.h"

namespace korvane::test {
namespace {

class SupplierServerFiguresTest : public ServerFiguresTest {
 protected:
  SuppliersRemoteDataSource& source() { return scope.read(suppliersRemoteDataSourceProvider); }
  static constexpr const char* kPath = "/projects/p1/suppliers";
};

TEST_F(SupplierServerFiguresTest, SummariesReadTheSameFromABareListOrData) {
  // The first three rows are usable and the last three are not. s1 mixes a bare number, a grouped
  // string and a null, s2 leaves "paid" out, and s3 holds amounts of the wrong kind.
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
  // Each entry is due, then paid, each as usd, then syp. A bare 500 counts as usd, "1,200.5" is
  // read as 1200.5, and a null, absent or unreadable amount becomes 0 while its supplier stays.
  // The numeric id, the row with no summary and the plain text are dropped whole.
  const SupplierSummaries expected{
      {"s1", {{500, 0}, {1200.5, 0}}}, {"s2", {{1, 2000000}, {0, 0}}}, {"s3", {{0, 0}, {0, 0}}}};
  script(kPath, rows);
  EXPECT_EQ(run(source().fetchProjectSummaries("p1")), expected);
  script(kPath, QJsonObject{{"data", rows}});
  EXPECT_EQ(run(source().fetchProjectSummaries("p1")), expected);
  // An answer without a body and an object without "data" both give an empty map, not a failure.
  server.script("GET", kPath, standin::ScriptedAnswer{standin::StandinResponse::noContent()});
  EXPECT_TRUE(run(source().fetchProjectSummaries("p1")).isEmpty());
  script(kPath, QJsonObject{{"rows", rows}});
  EXPECT_TRUE(run(source().fetchProjectSummaries("p1")).isEmpty());
}

// The due is summed from the pushed items: an invoice's "total_amount" is
// what its device sent with the invoice, before any item.
TEST_F(SupplierServerFiguresTest, TheStandinComputesFromThePushedRecords) {
  putOnServer("suppliers", "s1", {{"project_id", "p1"}, {"name", "حديد"}});
  putOnServer("suppliers", "s2", {{"project_id", "p1"}, {"name", "إسمنت"}});
  // s3 belongs to p2, so it must be absent from the p1 result below.
  putOnServer("suppliers", "s3", {{"project_id", "p2"}, {"name", "بلوك"}});
  putOnServer("invoices", "i1", {{"supplier_id", "s1"}, {"total_amount", 0}, {"currency", "USD"}});
  putOnServer("invoices", "i2", {{"supplier_id", "s1"}, {"total_amount", 0}, {"currency", "USD"}});
  putOnServer("invoices", "i3", {{"supplier_id", "s1"}, {"total_amount", 5}, {"currency", "SYP"}});
  // With the trailing true, i4 is left out of the due; counted, its item ii6 would add 7 usd to
  // s1.
  putOnServer("invoices", "i4", {{"supplier_id", "s1"}, {"total_amount", 7}, {"currency", "USD"}}, true);
  // i5 claims 900 but has no items, so s2's due stays 0.
  putOnServer("invoices", "i5", {{"supplier_id", "s2"}, {"total_amount", 900}, {"currency", "USD"}});
  putOnServer("invoice_items", "ii1", {{"invoice_id", "i1"}, {"quantity", 2}, {"unit_price", 50}});
  putOnServer("invoice_items", "ii2", {{"invoice_id", "i2"}, {"quantity", 1}, {"unit_price", 100}});
  putOnServer("invoice_items", "ii3", {{"invoice_id", "i2"}, {"quantity", 3}, {"unit_price", 50}});
  // Left out in the same way as i4; counted, it would add 9 x 9 = 81 to s1.
  putOnServer("invoice_items", "ii4", {{"invoice_id", "i2"}, {"quantity", 9}, {"unit_price", 9}}, true);
  putOnServer("invoice_items", "ii5", {{"invoice_id", "i3"}, {"quantity", 4}, {"unit_price", 250000}});
  putOnServer("invoice_items", "ii6", {{"invoice_id", "i4"}, {"quantity", 1}, {"unit_price", 7}});
  putOnServer("supplier_payments", "sp1", {{"supplier_id", "s1"}, {"amount", 400}, {"currency", "USD"}});
  putOnServer("supplier_payments", "sp2", {{"supplier_id", "s2"}, {"amount", 9000}, {"currency", "SYP"}});
  // s1 in usd: 2 x 50 from i1, 1 x 100 + 3 x 50 from i2, so 350. In syp: 4 x 250000 = 1000000, as
  // an item takes the currency of its invoice. Payments go by their own currency, which is why s2
  // has 9000 syp paid against no due.
  EXPECT_EQ(run(source().fetchProjectSummaries("p1")),
            (SupplierSummaries{{"s1", {{350, 1000000}, {400, 0}}}, {"s2", {{0, 0}, {0, 9000}}}}));
  EXPECT_TRUE(run(source().fetchProjectSummaries("nobody")).isEmpty());
}

// Suppliers, invoices, items and payments saved here and pushed through the
// real sync engine: the stand-in's figures are then the local card figures.
TEST_F(SupplierServerFiguresTest, AfterASyncTheStandinsFiguresAreTheLocalOnes) {
  ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(9, 0))};
  SupplierRepositoryImpl suppliers(db(), db().suppliersDao(), db().syncDao());
  SupplierPaymentRepositoryImpl payments(db(), db().paymentsDao(), db().syncDao());
  // The id is found by reading the project's suppliers back and matching the name, so names must
  // be unique within this test. An empty id means that the supplier was not stored under that
  // name.
  const auto supplierNamed = [&](const QString& name) {
    await(AddSupplierUsecase(suppliers, clock).call({.material = "", .name = name, .projectId = "p1"}));
    for (const Supplier& s : await(suppliers.getByProject("p1")))
      if (s.name == name) return s.id;
    return QString();
  };
  const auto invoiceOf = [&](const QString& supplierId, AppCurrency currency) {
    return await(AddInvoiceUsecase(suppliers, clock)
                     .call({.currency = currency,
                            .date = QDateTime(QDate(2024, 4, 2), QTime(12, 0)),
                            .projectId = "p1",
                            .supplierId = supplierId}));
  };
  const auto item = [&](const QString& invoiceId, double quantity, double unitPrice) {
    await(AddInvoiceItemUsecase(suppliers, clock)
              .call({.description = "بند", .invoiceId = invoiceId, .quantity = quantity, .unitPrice = unitPrice}));
  };
  const auto pay = [&](const QString& supplierId, double amount, AppCurrency currency) {
    await(AddSupplierPaymentUsecase(payments, clock)
              .call({.amount = amount,
                     .currency = currency,
                     .date = QDateTime(QDate(2024, 4, 3), QTime(12, 0)),
                     .projectId = "p1",
                     .supplierId = supplierId}));
  };
  // A missing report ends this lambda before the dereference below, but the calling test goes on.
  // A rejected record would leave the server behind the local rows, so the count must be 0 before
  // the figures are compared.
  const auto syncOnce = [&] {
    const std::optional<SyncCycleReport> report = run(scope.read(syncEngineProvider).runCycle());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->error, std::nullopt);
    EXPECT_EQ(report->rejected, 0);
  };

  const QString steel = supplierNamed("حديد");
  const QString cement = supplierNamed("إسمنت");
  // The invoices reach the server before their items.
  const QString usd = invoiceOf(steel, AppCurrency::usd);
  const QString syp = invoiceOf(steel, AppCurrency::syp);
  const QString other = invoiceOf(cement, AppCurrency::usd);
  // This cycle pushes invoices that have no items yet, so the dues compared below can only come
  // from the items pushed by the second cycle.
  syncOnce();
  item(usd, 2, 100);
  item(usd, 3, 50);
  item(syp, 1, 1000000);
  item(other, 9, 100);
  pay(steel, 120, AppCurrency::usd);
  pay(cement, 9000, AppCurrency::syp);
  syncOnce();

  // Steel is due 2 x 100 + 3 x 50 = 350 usd and 1 x 1000000 syp, cement 9 x 100 = 900 usd. Fixing
  // these numbers first keeps the comparison from passing on two equally wrong sides.
  const SupplierCardFigures local = await(loadSupplierCardFigures(db(), "p1"));
  ASSERT_EQ(local.size(), 2u);
  EXPECT_EQ(local.at(steel).due, (DualAmount{350, 1000000}));
  EXPECT_EQ(local.at(cement).due, (DualAmount{900, 0}));
  const SupplierSummaries server = run(source().fetchProjectSummaries("p1"));
  // value() gives a default figure for an id that is absent, so this size check and the non-zero
  // dues together show that both maps hold the same suppliers.
  ASSERT_EQ(server.size(), 2);
  for (const auto& [id, figure] : local) {
    SCOPED_TRACE(id.toStdString());
    EXPECT_EQ(server.value(id).due, figure.due);
    EXPECT_EQ(server.value(id).paid, figure.paid);
  }
}

TEST_F(SupplierServerFiguresTest, RefetchesOnlyAfterACycleThatChangedSomethingAndKeepsTheLastMap) {
  putOnServer("suppliers", "s1", {{"project_id", "p1"}, {"name", "حديد"}});
  auto summaries = scope.get(serverSupplierSummariesProvider, QStringLiteral("p1"));
  ASSERT_TRUE(waitSettled(*summaries));
  const SupplierSummaries first = *summaries->state().value();
  EXPECT_EQ(first.keys(), QStringList{"s1"});

  // Neither report counts as a change, the failed cycle or the one after it, so the count stays at
  // the single request of the first load.
  reports.send(reportOf(0, 0, 2, 0, 0, QStringLiteral("NETWORK_ERROR")));
  reports.send(reportOf(0, 0, 0, 0, 3, std::nullopt, 3));
  // There is no event to wait for when nothing should happen, so the test gives a refetch a fixed
  // time to show up.
  QTest::qWait(100);
  EXPECT_EQ(requests(kPath), 1u);

  // The failure must be scripted before the report is sent, since the report is what sets off the
  // refetch.
  scriptFailure(kPath);
  reports.send(reportOf(0, 0, 1, 0));
  ASSERT_TRUE(QTest::qWaitFor([&] { return summaries->state().hasError(); }));
  EXPECT_EQ(requests(kPath), 2u);
  // The cards go on showing the server's figures.
  const AsyncValue<SupplierCardFigures> local =
      AsyncValue<SupplierCardFigures>::data({{"s1", {{1, 1}, {1, 1}}}, {"s2", {{5, 0}, {6, 0}}}});
  // The local s1 differs on purpose: s1 has no invoices or payments on the server, so zeros can
  // only come from the map kept through the failure. s2 is not in that map and falls back to the
  // local figure; s9 is in neither and gets the default.
  EXPECT_EQ(supplierCardFigureOf(summaries->state(), local, "s1"), (SupplierCardFigure{{0, 0}, {0, 0}}));
  EXPECT_EQ(supplierCardFigureOf(summaries->state(), local, "s2"), (SupplierCardFigure{{5, 0}, {6, 0}}));
  EXPECT_EQ(supplierCardFigureOf(summaries->state(), local, "s9"), SupplierCardFigure{});
}

}  // namespace
}  // namespace korvane::test
