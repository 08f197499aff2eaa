// A repository save walked statement by statement: the database fails the
// i-th statement for every i, and each failure must leave nothing written and
// reach the caller as an error; with no failure the save lands whole.

#include "database/dao_test_fixture.h"

namespace korvane::test {
namespace {

class StatementFailureTest : public DaoTest {
 protected:
  void SetUp() override {
    write([this](Tx& tx) {
      projects().insertProject(tx, project("p1"));
      workshops().insertWorkshop(tx, workshop("w1", "p1"));
    });
  }

  // What a repository does for a new workshop payment: the row and its
  // outbox entry in one transaction.
  QFuture<void> savePayment() {
    return db().transaction([this](Tx& tx) {
      payments().insertWorkshopPayment(tx, workshopPayment("wp1", "w1", "p1", 3));
      db().syncDao().enqueueOperation(tx, EntityTable::workshopPayments, QStringLiteral("wp1"), OperationType::create,
                                      QStringLiteral("{\"id\":\"wp1\"}"));
    });
  }

  std::string counts() {
    RawDb raw(dbPath());
    return raw.value("SELECT COUNT(*) FROM workshop_payments") + "/" +
           raw.value("SELECT COUNT(*) FROM pending_operations");
  }
};

TEST_F(StatementFailureTest, EveryFailedStatementOfASaveLeavesNothingWritten) {
  int failures = 0;
  for (int i = 1;; ++i) {
    ASSERT_LT(i, 50) << "the save never ran to the end";
    await(db().failStatementForTesting(i));
    int announcements = 0;
    auto connection = QObject::connect(&db(), &AppDatabase::tablesChanged, [&] { ++announcements; });
    const std::string failure = failureOf(savePayment());
    pumpEvents();
    QObject::disconnect(connection);
    await(db().failStatementForTesting(0));
    if (failure.empty()) {
      // i is past the save's last statement: the hook never fired.
      EXPECT_EQ(counts(), "1/1") << "statement " << i;
      EXPECT_EQ(announcements, 1);
      break;
    }
    ++failures;
    EXPECT_NE(failure.find("statement failed on purpose"), std::string::npos) << failure;
    EXPECT_EQ(counts(), "0/0") << "statement " << i << " failed: " << failure;
    EXPECT_EQ(announcements, 0) << "statement " << i;
  }
  // BEGIN, the payment, the outbox entry, COMMIT.
  EXPECT_EQ(failures, 4);
  const auto row = await(payments().getWorkshopPaymentById("wp1"));
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->date, day(3));
}

TEST_F(StatementFailureTest, TheHookCountsFromItsOwnJobAndIsOffWhenUnset) {
  // Unset: any number of statements run.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(failureOf(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); })), "");
  await(db().failStatementForTesting(2));
  EXPECT_EQ(failureOf(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); })), "");
  EXPECT_NE(failureOf(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); })), "");
  // Fired once, then off again.
  EXPECT_EQ(failureOf(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); })), "");
}

}  // namespace
}  // namespace korvane::test
