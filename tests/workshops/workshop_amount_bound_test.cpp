// The entry bound in the workshop use cases: a payment, a unit price, a
// measured quantity and what a measured item owes (quantity × price) at the
// bound are saved; a cent beyond it, or a slip such as 10^20, is refused with
// the bound's message, and nothing is written or queued.

#include <gtest/gtest.h>

#include <functional>

#include "core/utils/amount_bound.h"
#include "features/workshops/data/workshop_model.h"
#include "workshops/workshop_fixture.h"

namespace korvane::test {
namespace {

// Tries the figures of the workshop use cases at the entry bound and beyond it, and compares both
// the message and the stored data. Each table row wraps one call, which the loop runs between a
// snapshot and a check. The rows share one set of data and run in order, so a saved row changes
// what later rows start from, and the last checks read what the saved rows left behind.
const QDateTime kNoon(QDate(2024, 4, 10), QTime(12, 0));

class WorkshopAmountBoundTest : public WorkshopTest {
 protected:
  // What a refused call must leave unchanged: items and payments are compared row by row, the
  // outbox by its length alone.
  struct Snapshot {
    std::vector<ContractItemRow> items;
    std::vector<WorkshopPaymentRow> payments;
    std::size_t queued = 0;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() { return {rows<ContractItemRow>(), rows<WorkshopPaymentRow>(), outbox().size()}; }
  // Reads the item as it is stored now, since a copy kept from its creation misses later
  // measurements and price changes. An unknown id gives a default item and not a failure.
  ContractItem item(const QString& id) {
    for (const auto& row : rows<ContractItemRow>())
      if (row.id == id) return ContractItemModel::fromRow(row);
    return {};
  }
};

TEST_F(WorkshopAmountBoundTest, EveryFigureIsRefusedBeyondTheBoundAndNothingIsWritten) {
  const Workshop w = addedWorkshop("ورشة البلاط");
  const WorkshopPayment payment = addedPayment(w.id, 100);
  // An item already measured at 2 units: its price may be at most half the bound.
  const ContractItem measured = addedItem(w.id, "بلاط", 10);
  await(settle().call(measured, 2));
  // An item at 1,000 a unit: its quantity may be at most the bound / 1,000.
  const ContractItem priced = addedItem(w.id, "دهان", 1000);

  const QString amount = amountTooLargeMessage();
  const QString quantity = quantityTooLargeMessage();
  const QString total = lineTotalTooLargeMessage();
  const double bound = kMaxEnteredValue;
  // Near 10^13 neighbouring doubles are about 0.002 apart, so the extra cent isn't lost to
  // rounding.
  const double overBound = 10000000000000.01;
  const auto newItem = [&](double price) {
    return NewContractItem{.currency = AppCurrency::syp,
                           .description = "بند",
                           .unit = QStringLiteral("م2"),
                           .unitPrice = price,
                           .workshopId = w.id};
  };
  const auto itemChange = [](double price) {
    return ContractItemChanges{
        .currency = AppCurrency::usd, .description = "بلاط", .unit = QStringLiteral("م2"), .unitPrice = price};
  };
  const auto newPayment = [&](double value) {
    return NewWorkshopPayment{
        .amount = value, .currency = AppCurrency::syp, .date = kNoon, .projectId = kProject, .workshopId = w.id};
  };
  // At 2 units, a price of half the bound plus 0.01 owes the bound plus 0.02 and gets the total's
  // message; 1e20 is too large by itself and gets the amount's. At 1,000 a unit, 0.01 more
  // quantity owes 10 beyond the bound.
  const struct {
    const char* name;
    // Stored as a function so that nothing runs while the table is built; items are read when the
    // row's turn comes.
    std::function<QFuture<void>()> call;
    QString refusal;  // empty: saved
  } cases[] = {
      {"payment add at the bound", [&] { return addPayment().call(newPayment(bound)); }, {}},
      {"payment add a cent over", [&] { return addPayment().call(newPayment(overBound)); }, amount},
      {"payment add 1e20", [&] { return addPayment().call(newPayment(1e20)); }, amount},
      {"payment edit a cent over", [&] { return editPayment().call(payment, {.amount = overBound, .date = kNoon}); },
       amount},
      {"payment edit 1e20", [&] { return editPayment().call(payment, {.amount = 1e20, .date = kNoon}); }, amount},
      {"payment edit at the bound", [&] { return editPayment().call(payment, {.amount = bound, .date = kNoon}); }, {}},
      {"item add at the bound", [&] { return addItem().call(newItem(bound)); }, {}},
      {"item add a cent over", [&] { return addItem().call(newItem(overBound)); }, amount},
      {"item add 1e20", [&] { return addItem().call(newItem(1e20)); }, amount},
      {"item add -1e20", [&] { return addItem().call(newItem(-1e20)); }, amount},
      {"measured item's price over half",
       [&] { return editItem().call(item(measured.id), itemChange(bound / 2 + 0.01)); }, total},
      {"measured item's price 1e20", [&] { return editItem().call(item(measured.id), itemChange(1e20)); }, amount},
      {"measured item's price at half", [&] { return editItem().call(item(measured.id), itemChange(bound / 2)); }, {}},
      {"quantity a cent over", [&] { return settle().call(item(priced.id), overBound); }, quantity},
      {"quantity 1e20", [&] { return settle().call(item(priced.id), 1e20); }, quantity},
      {"quantity owing a cent over", [&] { return settle().call(item(priced.id), bound / 1000 + 0.01); }, total},
      {"quantity by id owing too much", [&] { return settle().callById(priced.id, bound / 1000 + 0.01); }, total},
      {"quantity owing the bound", [&] { return settle().callById(priced.id, bound / 1000); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each call a later time than the one before it.
    clock.advanceMSecs(2000);
    const Snapshot before = snapshot();
    EXPECT_EQ(QString::fromStdString(failureOf(c.call())), c.refusal);
    if (c.refusal.isEmpty()) {
      // A saved call queues exactly one entry.
      EXPECT_EQ(outbox().size(), before.queued + 1);
    } else {
      EXPECT_EQ(snapshot(), before);
    }
  }
  EXPECT_EQ(item(measured.id).unitPrice, bound / 2);
  EXPECT_EQ(item(priced.id).settledQuantity, bound / 1000);
  // One payment was added at the bound and the other edited from 100 up to it, so the check holds
  // whichever row comes first.
  EXPECT_EQ(rows<WorkshopPaymentRow>().at(0).amount, bound);
}

}  // namespace
}  // namespace korvane::test
