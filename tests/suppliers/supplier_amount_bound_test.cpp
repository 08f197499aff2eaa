// The entry bound in the supplier use cases: a payment, an invoice item's
// quantity, unit price and line total at the bound are saved; a cent beyond
// it, or a slip such as 10^20, is refused with the bound's message, and
// nothing is written or queued (the invoice's stored total stays as it was).

#include <gtest/gtest.h>

#include <functional>

#include "core/utils/amount_bound.h"
#include "features/suppliers/data/supplier_model.h"
#include "suppliers/supplier_fixture.h"

namespace korvane::test {
namespace {

class SupplierAmountBoundTest : public SupplierTest {
 protected:
  // Holds whole rows, so a changed field is noticed as well as an added or removed row. For the
  // outbox the number of entries is enough to notice something newly queued.
  struct Snapshot {
    std::vector<InvoiceItemRow> items;
    std::vector<InvoiceRow> invoices;
    std::vector<SupplierPaymentRow> payments;
    std::size_t queued = 0;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() {
    return {rows<InvoiceItemRow>(), rows<InvoiceRow>(), rows<SupplierPaymentRow>(), outbox().size()};
  }
};

TEST_F(SupplierAmountBoundTest, EveryFigureIsRefusedBeyondTheBoundAndNothingIsWritten) {
  const Supplier supplier = addedSupplier("مورد الحديد");
  const Invoice invoice = addedInvoice(supplier.id, AppCurrency::syp);
  // The line total of 2 × 5 = 10 is the invoice's total before the cases run, and the item is also
  // the target of the refused edits.
  const InvoiceItem item = addedItem(invoice.id, 2, 5);
  const SupplierPayment payment = addedPayment(supplier.id, 100);

  const QString amount = amountTooLargeMessage();
  const QString quantity = quantityTooLargeMessage();
  const QString total = lineTotalTooLargeMessage();
  const double bound = kMaxEnteredValue;
  // Doubles of this size lie about 0.002 apart, so the extra cent survives rounding and the value
  // really is above the bound.
  const double overBound = 10000000000000.01;
  const auto newItem = [&](double q, double price) {
    return NewInvoiceItem{.description = "إسمنت", .invoiceId = invoice.id, .quantity = q, .unitPrice = price};
  };
  const auto newPayment = [&](double value) {
    return NewSupplierPayment{.amount = value,
                              .currency = AppCurrency::syp,
                              .date = noon(2024, 4, 10),
                              .projectId = kProject,
                              .supplierId = supplier.id};
  };
  // The calls are stored as functions so that none starts before its snapshot is taken. Each
  // refusal isolates one check: quantity 1e20 at price 0 has a line total of 0, and 1e10 × 1e10
  // exceeds the bound although both factors are within it. Size counts regardless of sign: −3 ×
  // (bound / 3 + 1) is about −(bound + 3) and is refused too.
  const struct {
    const char* name;
    std::function<QFuture<void>()> call;
    QString refusal;  // empty: saved
  } cases[] = {
      {"payment add at the bound", [&] { return addPayment().call(newPayment(bound)); }, {}},
      {"payment add a cent over", [&] { return addPayment().call(newPayment(overBound)); }, amount},
      {"payment add 1e20", [&] { return addPayment().call(newPayment(1e20)); }, amount},
      {"payment edit a cent over",
       [&] { return editPayment().call(payment, {.amount = overBound, .date = noon(2024, 4, 10)}); }, amount},
      {"payment edit 1e20", [&] { return editPayment().call(payment, {.amount = 1e20, .date = noon(2024, 4, 10)}); },
       amount},
      {"item add, line total at the bound", [&] { return addItem().call(newItem(1, bound)); }, {}},
      {"item add, quantity a cent over", [&] { return addItem().call(newItem(overBound, 1)); }, quantity},
      {"item add, quantity 1e20", [&] { return addItem().call(newItem(1e20, 0)); }, quantity},
      {"item add, price a cent over", [&] { return addItem().call(newItem(1, overBound)); }, amount},
      {"item add, price -1e20", [&] { return addItem().call(newItem(1, -1e20)); }, amount},
      {"item add, line total over", [&] { return addItem().call(newItem(2, bound / 2 + 0.01)); }, total},
      {"item add, line total 1e20", [&] { return addItem().call(newItem(1e10, 1e10)); }, total},
      {"item edit, quantity 1e20", [&] { return editItem().call(item, {.description = "x", .quantity = 1e20}); },
       quantity},
      {"item edit, price a cent over",
       [&] { return editItem().call(item, {.description = "x", .quantity = 1, .unitPrice = overBound}); }, amount},
      {"item edit, line total over",
       [&] { return editItem().call(item, {.description = "x", .quantity = -3, .unitPrice = bound / 3 + 1}); }, total},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves time on by two seconds, so a time taken from the clock in one case differs from the
    // previous case's even when stored in whole seconds.
    clock.advanceMSecs(2000);
    // Taken anew per case, because the two accepted calls change the data that later refusals are
    // compared with.
    const Snapshot before = snapshot();
    EXPECT_EQ(refusalOf(c.call()), c.refusal);
    if (c.refusal.isEmpty()) {
      // A saved call must also queue something for the sync; the stored figures themselves are
      // checked after the loop.
      EXPECT_GT(outbox().size(), before.queued);
    } else {
      EXPECT_EQ(snapshot(), before);
    }
  }
  // The first item's 10 plus the one accepted line of 1 × bound. A refused edit that had still
  // changed the item, or a refused line that had been added, would alter this sum.
  EXPECT_EQ(totalOf(invoice.id), 10 + bound);
  // The accepted payment was stored at exactly the bound, not rounded or cut down, and no refused
  // payment follows it.
  EXPECT_EQ(rows<SupplierPaymentRow>().back().amount, bound);
}

}  // namespace
}  // namespace korvane::test
