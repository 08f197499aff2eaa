// The stand-in's project figures come from what the devices pushed: local
// records go to it through the real sync engine and API client, and then the
// summaries and the expense breakdown it answers are the local computation's.

#include <gtest/gtest.h>

#include "core/database/daos/dao_support.h"
#include "database/database_test_util.h"
#include "features/projects/domain/usecases/compute_expense_breakdown_usecase.h"
#include "features/projects/domain/usecases/compute_totals_usecase.h"
#include "projects/project_server_fixture.h"
#include "shared_providers/sync_engine_providers.h"

namespace korvane::test {
namespace {

// The currency words as the payment rows store them. They decide which half of a DualAmount a
// payment counts in: f1 in dollars and f2 in the other currency give {10000, 25000000} below.
const QString kUsd = QStringLiteral("دولار");
const QString kSyp = QStringLiteral("سوري");

// EXPECT_DOUBLE_EQ allows a few units in the last place, so sums added up in a different order on
// the two sides still match.
void expectSame(const DualAmount& server, const DualAmount& local, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_DOUBLE_EQ(server.usd, local.usd);
  EXPECT_DOUBLE_EQ(server.syp, local.syp);
}

// Compares slice by slice in sequence, so both sides must agree on the order as well as the
// values. The size check returns from this function before an index could run past the shorter
// list.
void expectSame(const std::vector<ExpenseSlice>& server, const std::vector<ExpenseSlice>& local) {
  ASSERT_EQ(server.size(), local.size());
  for (std::size_t i = 0; i < server.size(); ++i) {
    EXPECT_EQ(server[i].label, local[i].label);
    EXPECT_DOUBLE_EQ(server[i].value, local[i].value) << server[i].label.toStdString();
  }
}

class StandinProjectFiguresTest : public ProjectServerTest {
 protected:
  AppDatabase& db() { return scope.read(databaseProvider); }

  // A local save as the repositories make it: the row and its queued create.
  template <typename Companion>
  void save(EntityTable table, Companion row) {
    // Copied out first, because the row goes into the lambda as a whole and the operation needs
    // the id on its own.
    const QString id = row.id.value();
    const SyncDao& sync = db().syncDao();
    await(db().transaction([&sync, table, id, row](Tx& tx) {
      tx.insert(row);
      // Queued in the transaction that inserts the row, so neither can exist without the other.
      // The payload is an empty object: the row's values do not travel in it.
      sync.enqueueOperation(tx, table, id, OperationType::create, QStringLiteral("{}"));
    }));
  }
  template <typename Companion>
  void softDelete(EntityTable table, const QString& id) {
    const SyncDao& sync = db().syncDao();
    await(db().transaction([&sync, table, id](Tx& tx) {
      // Exactly one row must be hit. Otherwise the assertion returns from the lambda and no
      // removal is queued for a record that was not deleted.
      ASSERT_EQ(dao::softDelete<Companion>(tx, id), 1);
      sync.enqueueOperation(tx, table, id, OperationType::remove, QStringLiteral("{}"));
    }));
  }
  // Demands a cycle without error, failure or rejection. A record that did not get through would
  // make the later comparison fail far from its cause.
  void syncOnce() {
    const std::optional<SyncCycleReport> report = run(scope.read(syncEngineProvider).runCycle());
    // The report is optional, so this has to stop before it is dereferenced.
    ASSERT_TRUE(report);
    EXPECT_EQ(report->error, std::nullopt);
    EXPECT_TRUE(report->failures.isEmpty()) << report->failures.join(u'\n').toStdString();
    EXPECT_EQ(report->rejected, 0);
  }

  // A day of May 2024, so it must lie between 1 and 31; beyond that QDate is invalid.
  QDateTime t(int day) { return QDateTime(QDate(2024, 5, day), QTime(12, 0)); }

  void party(EntityTable table, const QString& id, const QString& name) {
    // Every table other than workshops ends up in the supplier branch unchecked, so pass only
    // workshops or suppliers.
    if (table == EntityTable::workshops) {
      save(table,
           WorkshopsTableCompanion::insert(
               {.id = id, .projectId = "p1", .name = name, .category = "", .createdAt = t(1), .updatedAt = t(1)}));
    } else {
      save(table,
           SuppliersTableCompanion::insert(
               {.id = id, .projectId = "p1", .name = name, .material = "", .createdAt = t(1), .updatedAt = t(1)}));
    }
  }
  void funderPayment(const QString& id, double amount, const QString& currency) {
    save(EntityTable::funderPayments, FunderPaymentsTableCompanion::insert({.id = id,
                                                                            .projectId = "p1",
                                                                            .amount = amount,
                                                                            .currency = currency,
                                                                            .date = t(2),
                                                                            .createdAt = t(2),
                                                                            .updatedAt = t(2)}));
  }
  // Carries the project id besides the workshop id, so the payment can be tied to the project
  // without going through the workshop.
  void workshopPayment(const QString& id, const QString& workshopId, double amount, const QString& currency) {
    save(EntityTable::workshopPayments, WorkshopPaymentsTableCompanion::insert({.id = id,
                                                                                .workshopId = workshopId,
                                                                                .projectId = "p1",
                                                                                .amount = amount,
                                                                                .currency = currency,
                                                                                .date = t(3),
                                                                                .createdAt = t(3),
                                                                                .updatedAt = t(3)}));
  }
  void supplierPayment(const QString& id, const QString& supplierId, double amount, const QString& currency) {
    save(EntityTable::supplierPayments, SupplierPaymentsTableCompanion::insert({.id = id,
                                                                                .supplierId = supplierId,
                                                                                .projectId = "p1",
                                                                                .amount = amount,
                                                                                .currency = currency,
                                                                                .date = t(3),
                                                                                .createdAt = t(3),
                                                                                .updatedAt = t(3)}));
  }
  // The one day serves as date and as both ends of the period, so the day alone decides which of
  // two statements is later.
  void statement(const QString& id, int day, double percent) {
    save(EntityTable::statements, StatementsTableCompanion::insert({.id = id,
                                                                    .projectId = "p1",
                                                                    .title = "كشف",
                                                                    .date = t(day),
                                                                    .periodFrom = t(day),
                                                                    .periodTo = t(day),
                                                                    .executionFeePercent = percent,
                                                                    .createdAt = t(day),
                                                                    .updatedAt = t(day)}));
  }
  // Has no project id: the item belongs to a project only through its statement. Unlike a payment,
  // it can hold amounts in both currencies at once.
  void statementItem(const QString& id, const QString& statementId, const QString& description, double usd,
                     double syp) {
    save(EntityTable::statementItems, StatementItemsTableCompanion::insert({.id = id,
                                                                            .statementId = statementId,
                                                                            .description = description,
                                                                            .entryType = "expense",
                                                                            .amountUsd = usd,
                                                                            .amountSyp = syp,
                                                                            .date = t(4),
                                                                            .createdAt = t(4),
                                                                            .updatedAt = t(4)}));
  }
  // The rate is fixed and independent of the amounts: c1 below works out at 14000000 / 1000 =
  // 14000, c2 at 3000000 / 200 = 15000. Figures derived from the rate instead of the stored
  // amounts would differ for c1.
  void conversion(const QString& id, const QString& type, double usd, double syp) {
    save(EntityTable::conversions, ConversionsTableCompanion::insert({.id = id,
                                                                      .projectId = "p1",
                                                                      .type = type,
                                                                      .amountUsd = usd,
                                                                      .amountSyp = syp,
                                                                      .rate = 15000.0,
                                                                      .date = t(5),
                                                                      .createdAt = t(5),
                                                                      .updatedAt = t(5)}));
  }
};

// Syncs in two rounds so that the server must handle creates first and then deletes and additions
// to records it already holds. Both sides then compute their figures independently from the same
// data.
TEST_F(StandinProjectFiguresTest, AfterASyncTheServersFiguresAreTheLocalOnes) {
  save(EntityTable::projects, projectInsert("p1", QStringLiteral("برج الياسمين")));
  party(EntityTable::workshops, "w1", "ورشة الحدادة");
  party(EntityTable::workshops, "w2", "ورشة النجارة");
  party(EntityTable::suppliers, "s1", "مؤسسة الإسمنت");
  funderPayment("f1", 10000, kUsd);
  funderPayment("f2", 25000000, kSyp);
  funderPayment("f3", 999, kUsd);  // deleted below
  workshopPayment("wp1", "w1", 1200, kUsd);
  // The second workshop is paid in both currencies, so its amounts must be kept apart by currency.
  workshopPayment("wp2", "w2", 3000000, kSyp);
  workshopPayment("wp3", "w2", 450, kUsd);
  supplierPayment("sp1", "s1", 800, kUsd);
  supplierPayment("sp2", "s1", 5000000, kSyp);
  // An older statement with a fee of 50 percent against 10 in the newer one. If the two sides took
  // the fee from different statements, their figures would part clearly.
  statement("st-old", 1, 50);
  statement("st1", 20, 10);
  statementItem("i1", "st1", "نقل", 150, 250000);
  // It bears the name of w1 and the amount of wp1, so counting it as an own item would count the
  // 1200 twice.
  statementItem("i2", "st1", "ورشة الحدادة", 1200, 0);  // a party's line: not an own item
  statementItem("i3", "st-old", "قديم", 7, 7);
  // One conversion in each direction with unequal amounts, so that they cannot cancel out and hide
  // a difference.
  conversion("c1", "sell_usd", 1000, 14000000);
  conversion("c2", "buy_usd", 200, 3000000);
  // Pushes f3 and wp3 while they are still live; their deletion then reaches the server as a
  // change to known records.
  syncOnce();

  // Later changes, pushed by the next cycle.
  softDelete<FunderPaymentsTableCompanion>(EntityTable::funderPayments, "f3");
  // Leaves w2 with only its 3000000 in the other currency, so its dollar payments fall from 450 to
  // nothing.
  softDelete<WorkshopPaymentsTableCompanion>(EntityTable::workshopPayments, "wp3");
  // Adds to a supplier the server already has: the dollar payments to s1 become 800 + 100 = 900.
  supplierPayment("sp3", "s1", 100, kUsd);
  syncOnce();

  // Computed after the second cycle, from the same local rows that were pushed, so the deleted 999
  // of f3 is in neither result.
  const ProjectTotals local = await(ComputeTotalsUsecase(db()).call("p1"));
  const ExpenseBreakdown localBreakdown = await(ComputeExpenseBreakdownUsecase(db()).call("p1"));
  // The local figures are not trivial.
  EXPECT_EQ(local.received, (DualAmount{10000, 25000000}));
  // Guards against two empty or near-empty breakdowns agreeing with each other.
  EXPECT_GT(localBreakdown.usd.size(), 3u);

  const ServerProjectTotalsMap server = run(source().fetchSummaries());
  // Stops if the project is not listed, before its totals are looked up by key.
  ASSERT_TRUE(server.contains("p1"));
  expectSame(server.value("p1").received, local.received, "received");
  expectSame(server.value("p1").paid, local.paid, "paid");
  expectSame(server.value("p1").balance, local.balance, "balance");

  const ExpenseBreakdown breakdown = run(source().fetchExpenseBreakdown("p1"));
  {
    // The slice comparison takes no label of its own, so the trace tells which currency's list
    // failed.
    SCOPED_TRACE("usd");
    expectSame(breakdown.usd, localBreakdown.usd);
  }
  {
    SCOPED_TRACE("syp");
    expectSame(breakdown.syp, localBreakdown.syp);
  }

  // A project deleted here and pushed is no longer listed.
  softDelete<ProjectsTableCompanion>(EntityTable::projects, "p1");
  syncOnce();
  // Fetched again after the third cycle; the map read earlier still holds the project.
  EXPECT_FALSE(run(source().fetchSummaries()).contains("p1"));
}

}  // namespace
}  // namespace korvane::test
