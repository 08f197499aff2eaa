// Local project totals and expense breakdown over a real database.

#include <gtest/gtest.h>

#include "projects/project_printers.h"

#include <QRandomGenerator>

#include <cmath>

#include "core/database/daos/payments_dao.h"
#include "database/database_test_util.h"
#include "features/projects/domain/usecases/compute_expense_breakdown_usecase.h"
#include "features/projects/domain/usecases/compute_totals_usecase.h"

namespace korvane {

namespace test {
namespace {

// Payments are stored with these labels. Only the exact pound label counts as pounds; any other
// text is added to the dollars.
const QString kUsd = QStringLiteral("دولار");
const QString kSyp = QStringLiteral("سوري");
const QString kProject = QStringLiteral("p1");

class ProjectTotalsTest : public DatabaseTest {
 protected:
  // Each test starts with one project that has no money rows, so every expected figure comes from
  // the rows the test adds itself.
  void SetUp() override {
    write([](Tx& tx) { tx.insert(projectInsert(kProject)); });
  }

  // Waits for the transaction to finish, so the rows are stored before the next line reads them.
  template <typename F>
  void write(F body) {
    await(db().transaction(std::move(body)));
  }

  // Every call computes from the database again, so a test can add rows between two calls and
  // compare the results.
  ProjectTotals totals(const QString& id = kProject) { return await(ComputeTotalsUsecase(db()).call(id)); }
  ExpenseBreakdown breakdown(const QString& id = kProject) {
    return await(ComputeExpenseBreakdownUsecase(db()).call(id));
  }

  // One counter serves all prefixes, so no two ids in a test share a number: f1 may be followed by
  // wp2.
  int m_next = 0;
  QString nextId(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(++m_next); }
  // Counts in days of 86400 seconds from a fixed start, so t(5) is four days after t(1) and no
  // result depends on the clock.
  QDateTime t(int n = 0) { return at(1700000000 + n * 86400); }

  // A deleted workshop stays in the table with its flag set, so its name and its payments can
  // still be met by the queries.
  void workshop(const QString& id, const QString& name, bool deleted = false) {
    write([=, this](Tx& tx) {
      tx.insert(WorkshopsTableCompanion::insert({.id = id,
                                                 .projectId = kProject,
                                                 .name = name,
                                                 .category = "كهرباء",
                                                 .createdAt = t(),
                                                 .updatedAt = t(),
                                                 .isDeleted = deleted}));
    });
  }
  void supplier(const QString& id, const QString& name, bool deleted = false) {
    write([=, this](Tx& tx) {
      tx.insert(SuppliersTableCompanion::insert({.id = id,
                                                 .projectId = kProject,
                                                 .name = name,
                                                 .material = "حديد",
                                                 .createdAt = t(),
                                                 .updatedAt = t(),
                                                 .isDeleted = deleted}));
    });
  }
  void funderPayment(double amount, const QString& currency, bool deleted = false) {
    const QString id = nextId("f");
    write([=, this](Tx& tx) {
      tx.insert(FunderPaymentsTableCompanion::insert({.id = id,
                                                      .projectId = kProject,
                                                      .amount = amount,
                                                      .currency = currency,
                                                      .date = t(),
                                                      .createdAt = t(),
                                                      .updatedAt = t(),
                                                      .isDeleted = deleted}));
    });
  }
  // The workshop may be one that is marked deleted; a test below uses this to get a payment
  // without a slice.
  void workshopPayment(const QString& workshopId, double amount, const QString& currency, bool deleted = false) {
    const QString id = nextId("wp");
    write([=, this](Tx& tx) {
      tx.insert(WorkshopPaymentsTableCompanion::insert({.id = id,
                                                        .workshopId = workshopId,
                                                        .projectId = kProject,
                                                        .amount = amount,
                                                        .currency = currency,
                                                        .date = t(),
                                                        .createdAt = t(),
                                                        .updatedAt = t(),
                                                        .isDeleted = deleted}));
    });
  }
  // A negative amount is allowed and lowers the supplier's sum.
  void supplierPayment(const QString& supplierId, double amount, const QString& currency) {
    const QString id = nextId("sp");
    write([=, this](Tx& tx) {
      tx.insert(SupplierPaymentsTableCompanion::insert({.id = id,
                                                        .supplierId = supplierId,
                                                        .projectId = kProject,
                                                        .amount = amount,
                                                        .currency = currency,
                                                        .date = t(),
                                                        .createdAt = t(),
                                                        .updatedAt = t()}));
    });
  }
  // Both date and created are day offsets. The date decides which statement is the latest and
  // created breaks a tie. The id is returned so that items can be attached.
  QString statement(double percent, int date = 0, bool deleted = false, int created = 0) {
    const QString id = nextId("st");
    write([=, this](Tx& tx) {
      tx.insert(StatementsTableCompanion::insert({.id = id,
                                                  .projectId = kProject,
                                                  .title = "كشف",
                                                  .date = t(date),
                                                  .periodFrom = t(date),
                                                  .periodTo = t(date),
                                                  .executionFeePercent = percent,
                                                  .createdAt = t(created),
                                                  .updatedAt = t(),
                                                  .isDeleted = deleted}));
    });
    return id;
  }
  // Unlike a payment, an item carries both currencies at once. Its description matters to the
  // result, because it is compared with the names of the live workshops and suppliers.
  void item(const QString& statementId, const QString& description, double usd, double syp,
            const QString& entryType = "expense", bool deleted = false) {
    const QString id = nextId("si");
    write([=, this](Tx& tx) {
      tx.insert(StatementItemsTableCompanion::insert({.id = id,
                                                      .statementId = statementId,
                                                      .description = description,
                                                      .entryType = entryType,
                                                      .amountUsd = usd,
                                                      .amountSyp = syp,
                                                      .date = t(),
                                                      .createdAt = t(),
                                                      .updatedAt = t(),
                                                      .isDeleted = deleted}));
    });
  }
  // The default rate matches the amounts used below: 100 dollars at 15000 are 1,500,000 pounds.
  void conversion(const QString& type, double usd, double syp, bool deleted = false) {
    const QString id = nextId("cv");
    write([=, this](Tx& tx) {
      tx.insert(ConversionsTableCompanion::insert({.id = id,
                                                   .projectId = kProject,
                                                   .type = type,
                                                   .amountUsd = usd,
                                                   .amountSyp = syp,
                                                   .rate = 15000.0,
                                                   .date = t(),
                                                   .createdAt = t(),
                                                   .updatedAt = t(),
                                                   .isDeleted = deleted}));
    });
  }

  // The example project: funder 1000 $ and 2,000,000 ل.س, workshop 300 $, supplier 500,000 ل.س.
  void seedExample() {
    // Most later tests build on these sums: received 1000 and 2,000,000, paid 300 and 500,000,
    // balance 700 and 1,500,000, dollars first.
    workshop("w1", "ورشة الحدادة");
    supplier("s1", "مؤسسة الإسمنت");
    funderPayment(1000, kUsd);
    funderPayment(2000000, kSyp);
    workshopPayment("w1", 300, kUsd);
    supplierPayment("s1", 500000, kSyp);
  }
};

// Having nothing to add is not an error, and neither is an id without a project: both give zeros.
TEST_F(ProjectTotalsTest, AProjectWithoutRowsIsAllZero) {
  EXPECT_EQ(totals(), (ProjectTotals{}));
  EXPECT_EQ(breakdown(), (ExpenseBreakdown{}));
  EXPECT_EQ(totals("nobody"), (ProjectTotals{}));
}

TEST_F(ProjectTotalsTest, PaymentsWithoutStatementOrConversion) {
  seedExample();
  // If deleted payments counted, received would be 1099 dollars and paid 377.
  funderPayment(99, kUsd, /*deleted=*/true);
  workshopPayment("w1", 77, kUsd, /*deleted=*/true);
  const ProjectTotals r = totals();
  EXPECT_EQ(r.received, (DualAmount{1000, 2000000}));
  EXPECT_EQ(r.paid, (DualAmount{300, 500000}));
  EXPECT_EQ(r.balance, (DualAmount{700, 1500000}));
  const ExpenseBreakdown b = breakdown();
  // The label is a prefix for the kind of party plus its name. The word appears twice because this
  // workshop's own name begins with it.
  EXPECT_EQ(b.usd, (std::vector<ExpenseSlice>{{"ورشة: ورشة الحدادة", 300}}));
  EXPECT_EQ(b.syp, (std::vector<ExpenseSlice>{{"مورد: مؤسسة الإسمنت", 500000}}));
}

// The fee covers the payments as well as the statement's items. So paid pounds rise from 500,000
// to 550,000, although the statement has no item in pounds.
TEST_F(ProjectTotalsTest, TheLatestStatementAddsItsOwnItemsAndTheFeeOnAllOfPaid) {
  seedExample();
  const QString st = statement(10);
  item(st, "نقل", 50, 0);
  const ProjectTotals r = totals();
  // Compared with a tolerance because 1.1 has no exact binary form. The balance follows from it:
  // 1000 - 385 = 615.
  EXPECT_DOUBLE_EQ(r.paid.usd, 385);  // (300 + 50) × 1.1
  EXPECT_DOUBLE_EQ(r.paid.syp, 550000);
  EXPECT_DOUBLE_EQ(r.balance.usd, 615);
  EXPECT_DOUBLE_EQ(r.balance.syp, 1450000);
  const ExpenseBreakdown b = breakdown();
  // The fee is a slice of its own, 10 percent of 350, and the three slices add up to the 385 paid.
  EXPECT_EQ(b.usd, (std::vector<ExpenseSlice>{
                       {"ورشة: ورشة الحدادة", 300}, {"بند إضافي: نقل", 50}, {"أجور التنفيذ (10.0%)", 35}}));
  EXPECT_EQ(b.syp, (std::vector<ExpenseSlice>{{"مورد: مؤسسة الإسمنت", 500000}, {"أجور التنفيذ (10.0%)", 50000}}));
}

// An item named like a live party repeats money that is already counted through the payments, so
// it is skipped to avoid counting it twice. The names must match exactly and the party must not be
// deleted.
TEST_F(ProjectTotalsTest, ItemsNamedLikeALivePartyAreLeftOutExactly) {
  seedExample();
  workshop("w2", "ورشة قديمة", /*deleted=*/true);
  // A fee of zero keeps the sums down to payments and items.
  const QString st = statement(0);
  item(st, "ورشة الحدادة", 1000, 0);   // a party line: left out
  item(st, "مؤسسة الإسمنت", 0, 9999);  // likewise
  item(st, "ورشة الحدادة ", 7, 0);     // trailing space: counted
  item(st, "ورشة قديمة", 11, 0);       // the workshop is deleted: counted
  item(st, "محذوف", 500, 0, "expense", /*deleted=*/true);
  item(st, "إيراد", 2, 0, "income");  // an income item adds like an expense
  const ProjectTotals r = totals();
  // The skipped items would have added 1000 dollars and 9999 pounds, and the deleted one another
  // 500 dollars.
  EXPECT_EQ(r.paid, (DualAmount{300 + 7 + 11 + 2, 500000}));
  const ExpenseBreakdown b = breakdown();
  // Own items follow the party slices in the order they were added, and the label keeps the
  // description's trailing space.
  EXPECT_EQ(b.usd, (std::vector<ExpenseSlice>{{"ورشة: ورشة الحدادة", 300},
                                              {"بند إضافي: ورشة الحدادة ", 7},
                                              {"بند إضافي: ورشة قديمة", 11},
                                              {"بند إضافي: إيراد", 2}}));
}

// Statements do not add up: one is chosen, and only its items and its fee are used.
TEST_F(ProjectTotalsTest, OnlyTheNewestLiveStatementCounts) {
  seedExample();
  const QString old = statement(10, /*date=*/1);
  item(old, "قديم", 1000, 0);
  // Has the newest date but is deleted, so the deleted ones must be left out before the newest is
  // picked. Otherwise the live statement of day 5 would never be reached.
  const QString deleted = statement(50, /*date=*/9, /*deleted=*/true);
  item(deleted, "محذوف", 1000, 0);
  const QString latest = statement(0, /*date=*/5);
  item(latest, "جديد", 5, 0);
  // 300 from the workshop payment plus 5 from the chosen statement. The older one would have
  // brought 1000 more and a fee of 10 percent.
  EXPECT_EQ(totals().paid, (DualAmount{305, 500000}));
}

// Equal dates: the later created statement is the latest, then the later inserted one.
TEST_F(ProjectTotalsTest, TiesOfTheLatestStatementGoByCreationThenInsertion) {
  seedExample();
  // Inserted first but created later than the next one, so its win shows that creation time ranks
  // above insertion order.
  const QString laterCreated = statement(0, /*date=*/5, false, /*created=*/2);
  item(laterCreated, "الأحدث إنشاءً", 7, 0);
  const QString earlierCreated = statement(0, /*date=*/5, false, /*created=*/1);
  item(earlierCreated, "الأقدم إنشاءً", 1000, 0);
  // 300 + 7; the statement created on day 1 does not count even though it was inserted last.
  EXPECT_EQ(totals().paid, (DualAmount{307, 500000}));
  // Equal to the first statement in both date and creation time, which leaves insertion order to
  // decide.
  const QString laterInserted = statement(0, /*date=*/5, false, /*created=*/2);
  item(laterInserted, "الأحدث إدخالاً", 11, 0);
  // 300 + 11: the new statement replaces the one with 7 and is not added to it.
  EXPECT_EQ(totals().paid, (DualAmount{311, 500000}));
  // With a fee of zero no fee slice follows, so the statement's item is the last one. The
  // breakdown picks the same statement as the totals.
  EXPECT_EQ(breakdown().usd.back(), (ExpenseSlice{"بند إضافي: الأحدث إدخالاً", 11}));
}

// The statement has no items either, so the figures equal those without a statement.
TEST_F(ProjectTotalsTest, FeeOfZeroAddsNoSliceAndLeavesPaid) {
  seedExample();
  statement(0);
  EXPECT_EQ(totals().paid, (DualAmount{300, 500000}));
  const ExpenseBreakdown b = breakdown();
  // One slice for the workshop in dollars and one for the supplier in pounds; a fee slice of zero
  // would make it two each.
  EXPECT_EQ(b.usd.size(), 1u);
  EXPECT_EQ(b.syp.size(), 1u);
}

// 12.5 percent of 200 is 25. A whole percentage still gets one decimal, as in the 10.0 of the
// other tests.
TEST_F(ProjectTotalsTest, FeeLabelWritesThePercentageInItsShortestForm) {
  workshop("w1", "ورشة");
  workshopPayment("w1", 200, kUsd);
  statement(12.5);
  EXPECT_EQ(breakdown().usd.back(), (ExpenseSlice{"أجور التنفيذ (12.5%)", 25}));
}

// Totals and breakdown treat a negative item differently, so the sum of the slices need not equal
// paid.
TEST_F(ProjectTotalsTest, ANegativeOwnItemLowersPaidButMakesNoSlice) {
  workshop("w1", "ورشة");
  workshopPayment("w1", 200, kUsd);
  const QString st = statement(10);
  item(st, "خصم", -100, 0);
  // Totals: (200 - 100) × 1.1; the breakdown's fee is over the positive slices shown.
  EXPECT_DOUBLE_EQ(totals().paid.usd, 110);
  // 10 percent of the 200 shown is 20, while the totals take the fee on 100. The slices add up to
  // 220 against 110 paid.
  EXPECT_EQ(breakdown().usd, (std::vector<ExpenseSlice>{{"ورشة: ورشة", 200}, {"أجور التنفيذ (10.0%)", 20}}));
}

// Selling dollars lowers the dollar balance and raises the pounds, buying does the reverse. The
// stored amounts are positive and the type gives the sign.
TEST_F(ProjectTotalsTest, ConversionsMoveTheBalanceBySign) {
  const struct {
    const char* type;
    DualAmount balance;
  } cases[] = {
      {"sell_usd", {-100, 1500000}},
      {"buy_usd", {100, -1500000}},
      {"exchange", {-100, 1500000}},  // any other key counts as selling
  };
  for (const auto& c : cases) {
    // Removes the rows of the previous case for good, flagged ones included, so each case starts
    // from a balance of zero.
    write([](Tx& tx) { tx.execute("DELETE FROM \"conversions\""); });
    conversion(c.type, 100, 1500000);
    conversion(c.type, 999, 999, /*deleted=*/true);
    // Nothing was received or paid, so the balance consists of the conversion alone.
    EXPECT_EQ(totals().balance, c.balance) << c.type;
    // A conversion exchanges money and spends none, so paid stays at zero.
    EXPECT_EQ(totals().paid, (DualAmount{}));
  }
}

// A party gets a slice in each currency where its sum is above zero, so one workshop can appear in
// both lists, in one or in none.
TEST_F(ProjectTotalsTest, PartiesSliceOnlyTheirPositiveSidesAndOnlyWhileLive) {
  workshop("w1", "ليرات فقط");
  // A workshop without payments must not appear as a slice of zero.
  workshop("w2", "بلا دفعات");
  workshop("w3", "محذوفة", /*deleted=*/true);
  supplier("s1", "مورد");
  workshopPayment("w1", 70000, kSyp);
  workshopPayment("w3", 40, kUsd);  // its workshop is deleted: counted in paid, no slice
  supplierPayment("s1", 5, kUsd);
  supplierPayment("s1", -5, kUsd);  // the supplier nets to zero: no slice
  workshopPayment("w1", 3, "SYP");  // a wire code is not the pound label: dollars
  // In dollars 40 + 5 - 5 + 3 = 43. The payment to the deleted workshop is still money spent.
  EXPECT_EQ(totals().paid, (DualAmount{43, 70000}));
  const ExpenseBreakdown b = breakdown();
  // Only 3 of the 43 dollars have a slice: the 40 belong to a deleted workshop and the supplier's
  // sum is zero.
  EXPECT_EQ(b.usd, (std::vector<ExpenseSlice>{{"ورشة: ليرات فقط", 3}}));
  EXPECT_EQ(b.syp, (std::vector<ExpenseSlice>{{"ورشة: ليرات فقط", 70000}}));
}

// The SQL sums equal the sums of the payment lists added one by one, to the cent.
TEST_F(ProjectTotalsTest, AggregatesAgreeWithSummingTheLists) {
  // Two workshops are needed to check the grouping by party as well as the overall sums.
  workshop("w1", "أ");
  workshop("w2", "ب");
  supplier("s1", "ج");
  // The fixed seed gives the same rows in every run, so a failure can be repeated.
  QRandomGenerator random(42);
  // Only the second label is pounds. The wire code and the empty text test that both ways of
  // summing put unknown labels with the dollars.
  const QString labels[] = {kUsd, kSyp, "USD", ""};
  // All 3000 rows go into one transaction. Capturing by reference works because write returns only
  // after the transaction has ended.
  write([&](Tx& tx) {
    for (int i = 0; i < 3000; ++i) {
      // Gives amounts from 0.001 to 99999.999, whose thousandths are mostly inexact in binary and
      // so put the rounding of long sums to the test.
      const double amount = double(random.bounded(1, 100000000)) / 1000.0;
      const QString currency = labels[random.bounded(4)];
      const QString id = QString::number(i);
      // The remainder deals the rows out evenly, 1000 to each payment table. Within the first
      // group odd numbers go to w1 and even ones to w2, 500 each.
      switch (i % 3) {
        case 0:
          tx.insert(WorkshopPaymentsTableCompanion::insert({.id = "w" + id,
                                                            .workshopId = i % 2 ? "w1" : "w2",
                                                            .projectId = kProject,
                                                            .amount = amount,
                                                            .currency = currency,
                                                            .date = t(),
                                                            .createdAt = t(),
                                                            .updatedAt = t()}));
          break;
        case 1:
          tx.insert(SupplierPaymentsTableCompanion::insert({.id = "s" + id,
                                                            .supplierId = "s1",
                                                            .projectId = kProject,
                                                            .amount = amount,
                                                            .currency = currency,
                                                            .date = t(),
                                                            .createdAt = t(),
                                                            .updatedAt = t()}));
          break;
        default:
          tx.insert(FunderPaymentsTableCompanion::insert({.id = "f" + id,
                                                          .projectId = kProject,
                                                          .amount = amount,
                                                          .currency = currency,
                                                          .date = t(),
                                                          .createdAt = t(),
                                                          .updatedAt = t()}));
      }
    }
  });
  PaymentsDao payments(db());
  // Adds the rows in C++ with the domain's own currency rule, which gives a result to hold against
  // the SQL sums.
  auto pairs = [](const auto& rows) {
    std::vector<CurrencyAmount> out;
    for (const auto& r : rows) out.push_back({r.amount, r.currency});
    return DualAmount::sumByCurrency(out);
  };
  // The project has no statement and no conversion, so the totals must equal the plain payment
  // sums with no fee or item added.
  const DualAmount received = pairs(await(payments.getFunderPaymentsByProject(kProject)));
  const DualAmount paid = pairs(await(payments.getWorkshopPaymentsByProject(kProject))) +
                          pairs(await(payments.getSupplierPaymentsByProject(kProject)));
  const ProjectTotals r = totals();
  // The two sides may add in a different order and differ in their last binary digits, so they are
  // compared as whole cents: 12.344 becomes 1234.
  auto cents = [](double v) { return std::llround(v * 100); };
  EXPECT_EQ(cents(r.received.usd), cents(received.usd));
  EXPECT_EQ(cents(r.received.syp), cents(received.syp));
  EXPECT_EQ(cents(r.paid.usd), cents(paid.usd));
  EXPECT_EQ(cents(r.paid.syp), cents(paid.syp));

  // The same comparison per workshop, with the workshop id as the key of each group.
  std::vector<KeyedCurrencyAmount> keyed;
  for (const auto& p : await(payments.getWorkshopPaymentsByProject(kProject)))
    keyed.push_back({p.workshopId, p.amount, p.currency});
  const auto groups = DualAmount::sumByCurrencyGrouped(keyed);
  const ExpenseBreakdown b = breakdown();
  for (const auto& slice : b.usd) {
    // The supplier's slice is in the same list but has no group here.
    if (!slice.label.startsWith("ورشة: ")) continue;
    // A slice carries a label and no id, so the workshop is recognised by the last letter of its
    // name.
    const QString id = slice.label.endsWith("أ") ? "w1" : "w2";
    // A workshop has a slice only if it has payments, so its id is among the groups.
    EXPECT_EQ(cents(slice.value), cents(groups.find(id)->usd)) << id.toStdString();
  }
}

}  // namespace
}  // namespace test
}  // namespace korvane
