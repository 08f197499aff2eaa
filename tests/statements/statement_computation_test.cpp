// The local figures of statements over a real database: the full figures of
// one statement, the list figures of all of them, and their agreement with
// each other and with the project totals.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

#include "features/projects/domain/usecases/compute_totals_usecase.h"
#include "features/statements/domain/usecases/compute_statement_usecase.h"
#include "statements/statement_fixture.h"

namespace korvane::test {
namespace {

// Each reader builds a use case on the fixture's database and waits for its result, so the figures
// reflect the rows written before the call. Tests therefore write their movements first and read
// afterwards.
class StatementComputationTest : public StatementTest {
 protected:
  StatementComputation figures(const QString& statementId) {
    return await(ComputeStatementUsecase(db()).call(statementId));
  }
  StatementListRows listRows(const QString& projectId = QStringLiteral("p1")) {
    return await(ComputeStatementUsecase(db()).listRows(projectId));
  }
  ProjectTotals totals(const QString& projectId = QStringLiteral("p1")) {
    return await(ComputeTotalsUsecase(db()).call(projectId));
  }

  // The list's figures of every statement are the page's figures.
  void expectListMatchesEveryStatement(const QString& projectId = QStringLiteral("p1")) {
    // Compares the two ways of computing a statement. It walks the statements that the list
    // returned, so an empty list passes; tests that care which statements are listed check the
    // entries themselves.
    const StatementListRows rows = listRows(projectId);
    for (const auto& [id, entry] : rows.entries()) {
      SCOPED_TRACE(id.toStdString());
      const StatementComputation full = figures(id);
      // The list holds expenses and fee as one sum, while the full figures keep them apart.
      EXPECT_EQ(entry.due, full.expenses + full.fee);
      EXPECT_EQ(entry.balance, full.balance);
    }
  }
};

TEST_F(StatementComputationTest, AProjectWithoutMovementsGivesZerosAndNoRows) {
  EXPECT_TRUE(listRows().isEmpty());
  const QString s = statement(10);
  const StatementComputation f = figures(s);
  // All fields but the percentage keep their defaults: ten percent of no expenses is no fee.
  EXPECT_EQ(f, (StatementComputation{.feePercent = 10}));
  EXPECT_FALSE(f.hasConversions());
  // A statement is listed because it exists, even when the project has no movements and both of
  // its pairs are zero.
  EXPECT_EQ(listRows().entries(), (std::vector<std::pair<QString, StatementListRowBalance>>{{s, {}}}));
}

TEST_F(StatementComputationTest, FeeConversionsAndBalanceOfTheWorkedExample) {
  const QString w = workshop("النجار");
  const QString sup = supplier("حديد الشام");
  workshopPayment(w, 600, kUsd);
  workshopPayment(w, 400, kUsd);
  supplierPayment(sup, 500000, kSyp);
  funderPayment(5000, kUsd);
  conversion("buy_usd", 200, 2400000, 2);
  conversion("sell_usd", 100, 1300000, 1);
  const QString s = statement(10);

  const StatementComputation f = figures(s);
  EXPECT_EQ(f.received, (DualAmount{5000, 0}));
  EXPECT_EQ(f.expenses, (DualAmount{1000, 500000}));
  EXPECT_EQ(f.feePercent, 10);
  // The fee is taken in each currency on its own: 10% of 1000 is 100, and 10% of 500,000 is
  // 50,000.
  EXPECT_EQ(f.fee, (DualAmount{100, 50000}));
  // Buying dollars adds to the dollar side and takes from the pound side, and selling does the
  // reverse: 200 - 100 = 100, and -2,400,000 + 1,300,000 = -1,100,000.
  EXPECT_EQ(f.conversionsNet, (DualAmount{100, -1100000}));
  // Balance is received less expenses less fee plus the conversions' net. Dollars: 5000 - 1000 -
  // 100 + 100 = 4000. Pounds: 0 - 500,000 - 50,000 - 1,100,000 = -1,650,000.
  EXPECT_EQ(f.balance, (DualAmount{4000, -1650000}));
  // The two payments of 600 and 400 fold into one row for their workshop. Party rows have no item
  // id, because they come from payments and not from a hand-entered line.
  EXPECT_EQ(f.expenseRows, (std::vector<StatementExpenseRow>{{"ورشة: النجار", {1000, 0}, std::nullopt},
                                                             {"مورد: حديد الشام", {0, 500000}, std::nullopt}}));
  // Newest conversion first.
  EXPECT_EQ(f.conversionRows,
            (std::vector<StatementConversionRow>{{day(2), ConversionType::buyUsd, {200, -2400000}},
                                                 {day(1), ConversionType::sellUsd, {-100, 1300000}}}));
  EXPECT_TRUE(f.hasConversions());
  expectListMatchesEveryStatement();
}

TEST_F(StatementComputationTest, PartyRowsAndHandEnteredLines) {
  // Has no payments and so gets no row, unlike the hand-entered line of zero below, which does.
  const QString unpaid = workshop("بلا دفعات");
  const QString sypOnly = workshop("دهان");
  workshopPayment(sypOnly, 300000, kSyp);
  const QString sup = supplier("اسمنت");
  supplierPayment(sup, 50, kUsd);
  (void)unpaid;
  const QString s = statement(0);
  const QString transport = item(s, "نقل", 20, 1000);
  item(s, "دهان", 999, 999);                      // a party's name: left out
  item(s, "اسمنت", 5, 5);                         // a supplier's name: left out
  const QString spaced = item(s, "دهان ", 1, 0);  // not exactly the name: counted
  // The entry type does not change the sign: an income line is added to the expenses like the
  // others.
  const QString income = item(s, "دخل", 7, 0, "income");
  const QString zero = item(s, "صفر", 0, 0);
  item(s, "محذوف", 100, 100, "expense", true);

  const StatementComputation f = figures(s);
  EXPECT_EQ(f.expenseRows, (std::vector<StatementExpenseRow>{{"ورشة: دهان", {0, 300000}, std::nullopt},
                                                             {"مورد: اسمنت", {50, 0}, std::nullopt},
                                                             {"بند يدوي: نقل", {20, 1000}, transport},
                                                             {"بند يدوي: دهان ", {1, 0}, spaced},
                                                             {"بند يدوي: دخل", {7, 0}, income},
                                                             {"بند يدوي: صفر", {0, 0}, zero}}));
  // Dollars: 50 + 20 + 1 + 7 + 0 = 78. Pounds: 300,000 + 1,000 = 301,000. The deleted line and the
  // two lines named after parties add nothing.
  EXPECT_EQ(f.expenses, (DualAmount{78, 301000}));
  expectListMatchesEveryStatement();
}

TEST_F(StatementComputationTest, OnlyLiveRowsOfTheProjectCount) {
  const QString gone = workshop("محذوفة", true);
  workshopPayment(gone, 700, kUsd);  // a live payment of a deleted workshop
  const QString w = workshop("حية");
  workshopPayment(w, 100, kUsd);
  workshopPayment(w, 50, kUsd, true);
  write([](Tx& tx) { tx.insert(projectInsert(QStringLiteral("p2"))); });
  // Has the same name as the live workshop of p1, so a total gathered by name without regard to
  // the project would pick up its 1000.
  const QString other = workshop("حية", false, "p2");
  workshopPayment(other, 1000, kUsd, false, "p2");
  funderPayment(300, kUsd, "p2");
  statement(50, 0, 0, false, "p2");
  conversion("sell_usd", 5, 5, 0, true);
  funderPayment(200, kUsd);
  const QString s = statement(0);
  statement(0, 3, 0, true);  // a deleted statement is never listed

  const StatementComputation f = figures(s);
  // Left out are the 700 of the deleted workshop, the deleted payment of 50 and the 1000 of p2,
  // which leaves 100.
  EXPECT_EQ(f.expenses, (DualAmount{100, 0}));
  EXPECT_EQ(f.received, (DualAmount{200, 0}));
  EXPECT_FALSE(f.hasConversions());
  EXPECT_EQ(f.balance, (DualAmount{100, 0}));
  ASSERT_EQ(listRows().entries().size(), 1u);
  // With no fee the amount due is the 100 of expenses, and the balance is 200 - 100 = 100.
  EXPECT_EQ(listRows().of(s), (StatementListRowBalance{{100, 0}, {100, 0}}));
  expectListMatchesEveryStatement();
}

TEST_F(StatementComputationTest, UnknownConversionKindsCountAsSales) {
  // The kind is matched exactly, case included, so "BUY_USD" is not a purchase. Each of the three
  // takes 10 dollars and adds 130,000 pounds.
  for (const QString& type : {QStringLiteral("BUY_USD"), QStringLiteral(""), QStringLiteral("swap")}) {
    conversion(type, 10, 130000);
  }
  const StatementComputation f = figures(statement(0));
  ASSERT_EQ(f.conversionRows.size(), 3u);
  for (const auto& row : f.conversionRows) {
    EXPECT_EQ(row.type, ConversionType::sellUsd);
    EXPECT_EQ(row.impact, (DualAmount{-10, 130000}));
  }
  EXPECT_EQ(f.conversionsNet, (DualAmount{-30, 390000}));
}

TEST_F(StatementComputationTest, AMissingOrDeletedStatementFails) {
  const QString deleted = statement(0, 0, 0, true);
  // A deleted statement fails with the same message as an id that was never stored, and the
  // message ends with the id asked for.
  EXPECT_EQ(failureOf(ComputeStatementUsecase(db()).call(deleted)),
            (QStringLiteral("كشف الحساب غير موجود: ") + deleted).toStdString());
  EXPECT_EQ(failureOf(ComputeStatementUsecase(db()).call("nope")), "كشف الحساب غير موجود: nope");
}

TEST_F(StatementComputationTest, ListRowsAreLatestFirstAndEachStatementHasItsOwnItemsAndFee) {
  const QString w = workshop("النجار");
  workshopPayment(w, 1000, kUsd);
  workshopPayment(w, 200000, kSyp);
  funderPayment(3000, kUsd);
  conversion("sell_usd", 100, 1500000);
  // Written in the date order 1, 9, 4, so the expected order 9, 4, 1 cannot come from the order of
  // insertion. Party payments, receipts and conversions belong to the project and count in all
  // three statements; items and fee belong to one.
  const QString older = statement(5, 1);
  const QString newer = statement(20, 9);
  const QString partiesOnly = statement(10, 4);
  item(older, "نقل", 100, 0);
  item(newer, "حراسة", 0, 50000);
  item(partiesOnly, "النجار", 400, 400);

  const StatementListRows rows = listRows();
  ASSERT_EQ(rows.entries().size(), 3u);
  EXPECT_EQ(rows.entries()[0].first, newer);
  EXPECT_EQ(rows.entries()[1].first, partiesOnly);
  EXPECT_EQ(rows.entries()[2].first, older);
  // Items named after parties only: due = party total × (1 + fee / 100).
  EXPECT_EQ(rows.of(partiesOnly).due, (DualAmount{1100, 220000}));
  // (1000 + 100) × 1.05 = 1155, and 200,000 × 1.05 = 210,000.
  EXPECT_EQ(rows.of(older).due, (DualAmount{1155, 210000}));
  // 1000 × 1.2 = 1200, and (200,000 + 50,000) × 1.2 = 300,000.
  EXPECT_EQ(rows.of(newer).due, (DualAmount{1200, 300000}));
  EXPECT_EQ(rows.of(newer).balance, (DualAmount{3000 - 1200 - 100, -300000 + 1500000}));
  // Looking up an unknown id in the list gives zeros, whereas computing the full figures of one
  // fails.
  EXPECT_EQ(rows.of("nope"), StatementListRowBalance{});
  expectListMatchesEveryStatement();
}

TEST_F(StatementComputationTest, APartyWhoseTotalIsNotAboveZeroCountsInNeitherPath) {
  const QString refunded = workshop("مرتجع");
  // The party's total is -40. It is left out instead of lowering the others, so expenses are 60
  // and not 20, and the amount due is 60 × 1.1 = 66.
  workshopPayment(refunded, -40, kUsd);
  const QString paid = supplier("رمل");
  supplierPayment(paid, 60, kUsd);
  const QString s = statement(10);
  EXPECT_EQ(figures(s).expenses, (DualAmount{60, 0}));
  EXPECT_EQ(listRows().of(s).due, (DualAmount{66, 0}));
  expectListMatchesEveryStatement();
}

// The latest statement's figures are the project's: what it paid out with
// the fee, and its balance.
TEST_F(StatementComputationTest, TheLatestStatementAgreesWithTheProjectTotals) {
  const struct {
    const char* name;
    std::vector<std::pair<double, bool>> workshopPayments;  // amount, in pounds
    std::vector<std::pair<double, bool>> supplierPayments;
    std::vector<std::tuple<QString, double, double>> items;
    double fee;
    std::vector<std::tuple<QString, double, double>> conversions;
    std::pair<double, double> received;
  } cases[] = {
      {"payments only", {{300, false}}, {{500000, true}}, {}, 0, {}, {1000, 2000000}},
      {"items and fee", {{300, false}}, {{500000, true}}, {{"نقل", 50, 0}}, 10, {}, {1000, 2000000}},
      {"conversions",
       {{1250.5, false}, {75000, true}},
       {},
       {{"حراسة", 0, 12500}},
       12.5,
       {{"sell_usd", 100, 1500000}, {"buy_usd", 40, 520000}, {"other", 1, 1}},
       {9000, 0}},
      {"income and negative items",
       {{800, false}},
       {{20, false}},
       {{"دخل", 30, 0}, {"تصحيح", -10, -500}},
       7.5,
       {},
       {0, 0}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case in a project of its own.
    const QString p = QStringLiteral("case") + QString::number(++n);
    write([&p](Tx& tx) { tx.insert(projectInsert(p)); });
    const QString w = workshop("ورشة", false, p);
    const QString sup = supplier("مورد", false, p);
    for (const auto& [amount, syp] : c.workshopPayments) workshopPayment(w, amount, syp ? kSyp : kUsd, false, p);
    for (const auto& [amount, syp] : c.supplierPayments) supplierPayment(sup, amount, syp ? kSyp : kUsd, p);
    funderPayment(c.received.first, kUsd, p);
    funderPayment(c.received.second, kSyp, p);
    for (const auto& [type, usd, syp] : c.conversions) conversion(type, usd, syp, 0, false, p);
    // An earlier statement with a high fee and a large item. If the project totals read it in
    // place of the latest one, or added its items, the comparisons below would fail.
    const QString older = statement(50, 1, 0, false, p);
    item(older, "قديم", 999, 999);
    const QString latest = statement(c.fee, 5, 0, false, p);
    for (const auto& [description, usd, syp] : c.items) item(latest, description, usd, syp);

    const ProjectTotals project = totals(p);
    // For "conversions" the dollars due are 1250.5 × 1.125 = 1406.8125, and the pounds (75,000 +
    // 12,500) × 1.125 = 98,437.5. The conversions net -100 + 40 - 1 = -61 dollars and 1,500,000 -
    // 520,000 + 1 = 980,001 pounds, with "other" counted as a sale. The balance is then 7532.1875
    // dollars and 881,563.5 pounds.
    const StatementComputation f = figures(latest);
    EXPECT_EQ(f.received, project.received);
    EXPECT_EQ(f.expenses + f.fee, project.paid);
    EXPECT_EQ(f.balance, project.balance);
    EXPECT_EQ(listRows(p).of(latest), (StatementListRowBalance{project.paid, project.balance}));
    expectListMatchesEveryStatement(p);
  }
}

TEST_F(StatementComputationTest, RandomMovementsAgreeWithTheProjectTotals) {
  // The fixed seed repeats the same sequence of draws on each run, so a failure can be reproduced.
  QRandomGenerator random(20240305);
  // Whole cents from 0.01 to 19,999.99, as the upper limit of bounded is exclusive.
  const auto amount = [&random] { return double(random.bounded(1, 2000000)) / 100; };
  const QString w1 = workshop("أ");
  const QString w2 = workshop("ب");
  const QString sup = supplier("ج");
  for (int i = 0; i < 40; ++i) {
    const QString currency = random.bounded(2) ? kSyp : kUsd;
    switch (random.bounded(4)) {
      case 0:
        workshopPayment(random.bounded(2) ? w1 : w2, amount(), currency);
        break;
      case 1:
        supplierPayment(sup, amount(), currency);
        break;
      case 2:
        funderPayment(amount(), currency);
        break;
      default:
        conversion(random.bounded(2) ? "buy_usd" : "sell_usd", amount(), amount() * 100, random.bounded(30));
    }
  }
  // The only statement of the project, and so the latest. Its fee lies between 0 and 99.99
  // percent.
  const QString latest = statement(double(random.bounded(0, 10000)) / 100, 30);
  // Named by digits, so that no item matches a party's name and drops out of the expenses.
  for (int i = 0; i < 6; ++i) item(latest, QString::number(i), amount(), amount());

  const ProjectTotals project = totals();
  const StatementComputation f = figures(latest);
  // Sums of fractions taken in a different order can differ in their last bits, so the tolerance
  // is relative: a total of 500,000 may be off by 0.5. The floor of 1 keeps it from shrinking to
  // nothing when a total is near zero.
  const auto near = [](const DualAmount& a, const DualAmount& b) {
    return std::abs(a.usd - b.usd) <= 1e-6 * std::max(1.0, std::abs(b.usd)) &&
           std::abs(a.syp - b.syp) <= 1e-6 * std::max(1.0, std::abs(b.syp));
  };
  EXPECT_TRUE(near(f.expenses + f.fee, project.paid))
      << (f.expenses + f.fee).toString().toStdString() << " " << project.paid.toString().toStdString();
  EXPECT_TRUE(near(f.balance, project.balance))
      << f.balance.toString().toStdString() << " " << project.balance.toString().toStdString();
  expectListMatchesEveryStatement();
}

}  // namespace
}  // namespace korvane::test
