// One contract-item save and one payment save walked statement by statement:
// the database fails the i-th statement for every i; each failure reaches the
// caller and leaves nothing written, neither row nor outbox entry; past the
// last statement the save lands whole.

#include <gtest/gtest.h>

#include <functional>

#include "features/workshops/data/workshop_model.h"
#include "features/workshops/data/workshop_payment_model.h"
#include "workshops/workshop_fixture.h"

namespace korvane::test {
namespace {

class WorkshopStatementFailureTest : public WorkshopTest {
 protected:
  // What the tables hold that a save could have touched: rows and outbox
  // entries, with every column.
  std::string snapshot() {
    RawDb raw(dbPath());
    std::string text;
    for (const char* sql :
         {"SELECT * FROM contract_items ORDER BY rowid", "SELECT * FROM workshop_payments ORDER BY rowid",
          "SELECT * FROM pending_operations ORDER BY id"}) {
      for (const auto& row : raw.rows(sql)) {
        for (const auto& cell : row) text += cell + "|";
        text += "\n";
      }
      text += "--\n";
    }
    return text;
  }

  // Fails statement 1, 2, ... of `save` until it succeeds; returns how many failed.
  int walk(const std::function<QFuture<void>()>& save) {
    const std::string before = snapshot();
    int failures = 0;
    for (int i = 1;; ++i) {
      if (i >= 50) {
        ADD_FAILURE() << "the save never ran to the end";
        return failures;
      }
      await(db().failStatementForTesting(i));
      const std::string failure = failureOf(save());
      await(db().failStatementForTesting(0));
      if (failure.empty()) break;
      ++failures;
      EXPECT_NE(failure.find("statement failed on purpose"), std::string::npos) << failure;
      EXPECT_EQ(snapshot(), before) << "statement " << i << " failed: " << failure;
    }
    EXPECT_NE(snapshot(), before);
    return failures;
  }
};

TEST_F(WorkshopStatementFailureTest, EveryFailedStatementOfAContractItemSaveLeavesNothingWritten) {
  const Workshop w = addedWorkshop("ورشة");
  const int failures = walk([&] {
    return addItem().call(
        {.currency = AppCurrency::syp, .description = "بلاطة", .unit = "م2", .unitPrice = 10, .workshopId = w.id});
  });
  EXPECT_EQ(failures, 4);  // BEGIN, the row, the outbox entry, COMMIT
  ASSERT_EQ(rows<ContractItemRow>().size(), 1u);
  EXPECT_EQ(outbox().back().entityTable, "contract_items");

  const ContractItem item = ContractItemModel::fromRow(rows<ContractItemRow>().at(0));
  // BEGIN, the live check, the update, the outbox entry, COMMIT.
  EXPECT_EQ(walk([&] { return settle().call(item, 7.5); }), 5);
  EXPECT_EQ(rows<ContractItemRow>().at(0).settledQuantity, 7.5);
}

TEST_F(WorkshopStatementFailureTest, EveryFailedStatementOfAPaymentSaveLeavesNothingWritten) {
  const Workshop w = addedWorkshop("ورشة");
  const int failures = walk([&] {
    return addPayment().call({.amount = 250,
                              .currency = AppCurrency::usd,
                              .date = QDateTime(QDate(2024, 2, 3), QTime(12, 0)),
                              .note = QStringLiteral("دفعة"),
                              .projectId = kProject,
                              .workshopId = w.id});
  });
  EXPECT_EQ(failures, 4);  // BEGIN, the row, the outbox entry, COMMIT
  ASSERT_EQ(rows<WorkshopPaymentRow>().size(), 1u);
  const WorkshopPayment stored = WorkshopPaymentModel::fromRow(rows<WorkshopPaymentRow>().at(0));
  // BEGIN, the read of the row, the flag, the outbox entry, COMMIT.
  EXPECT_EQ(walk([&] { return deletePayment().call(stored.id); }), 5);
  EXPECT_TRUE(rows<WorkshopPaymentRow>().at(0).isDeleted);
}

}  // namespace
}  // namespace korvane::test
