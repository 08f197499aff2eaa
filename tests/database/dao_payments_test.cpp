/*
 * Exercises the payment reads and live queries against rows written through the DAOs. Each test
 * writes inside a transaction, then either awaits a one-off read or attaches a Recorder to a live
 * query and waits until it has delivered a given number of results. Later writes are checked by
 * waiting for the next result of the same Recorder. The tests share the parent rows laid down in
 * SetUp, so a payment can be inserted without creating its project, workshop or supplier first.
 */
#include <optional>

#include "database/dao_test_fixture.h"

namespace korvane::test {
namespace {

class PaymentsDaoTest : public DaoTest {
 protected:
  // Projects go in first because a workshop with an unknown project fails on the foreign key. Both
  // workshops and the supplier belong to p1; p2 has no children and serves as the other project.
  void SetUp() override {
    write([this](Tx& tx) {
      projects().insertProject(tx, project("p1"));
      projects().insertProject(tx, project("p2"));
      workshops().insertWorkshop(tx, workshop("w1", "p1"));
      workshops().insertWorkshop(tx, workshop("w2", "p1"));
      suppliers().insertSupplier(tx, supplier("s1", "p1"));
    });
  }
};

TEST_F(PaymentsDaoTest, ProjectWithoutPaymentsGivesEmptyListsAndThreeTicks) {
  Recorder<int> signal(payments().watchProjectPayments("p1"));
  Recorder<std::vector<FunderPaymentRow>> funder(payments().watchFunderPayments("p1"));
  auto [workshopSide, supplierSide] = payments().getOutgoingPaymentStreams("p1");
  Recorder<std::vector<WorkshopPaymentWithName>> outW(workshopSide);
  Recorder<std::vector<SupplierPaymentWithName>> outS(supplierSide);
  // The counter reaches 3 although p1 has no payment at all, so an empty first result counts as a
  // tick too.
  EXPECT_EQ(signal.waitFor(3), 3);
  EXPECT_TRUE(funder.waitFor(1).empty());
  EXPECT_TRUE(outW.waitFor(1).empty());
  EXPECT_TRUE(outS.waitFor(1).empty());
  EXPECT_TRUE(await(payments().getWorkshopPaymentsByProject("p1")).empty());
  EXPECT_TRUE(await(payments().getSupplierPaymentsByProject("p1")).empty());
  EXPECT_TRUE(await(payments().getFunderPaymentsByProject("p1")).empty());
  // Comparing the whole list after settling also catches a surplus tick, which waitFor(3) alone
  // would let pass.
  signal.settle();
  EXPECT_EQ(signal.values, (std::vector<int>{1, 2, 3}));

  // Any write to a payment table moves it, another project's included.
  write([this](Tx& tx) { payments().insertFunderPayment(tx, funderPayment("f-other", "p2")); });
  EXPECT_EQ(signal.waitFor(4), 4);
}

TEST_F(PaymentsDaoTest, DeletedWorkshopLeavesTheOutgoingListOnly) {
  write([this](Tx& tx) {
    // Payment a is dated 1 and b is dated 2, so newest first gives b, a, the reverse of the
    // insertion order.
    payments().insertWorkshopPayment(tx, workshopPayment("a", "w1", "p1", 1));
    payments().insertWorkshopPayment(tx, workshopPayment("b", "w2", "p1", 2));
  });
  // The pair holds the workshop stream in first and the supplier stream in second.
  auto streams = payments().getOutgoingPaymentStreams("p1");
  Recorder<std::vector<WorkshopPaymentWithName>> outgoing(streams.first);
  const auto& first = outgoing.waitFor(1);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].payment.id, QStringLiteral("b"));  // newest date first
  EXPECT_EQ(first[0].workshopName, QStringLiteral("ورشة w2"));
  EXPECT_EQ(first[1].workshopName, QStringLiteral("ورشة w1"));

  Recorder<std::vector<WorkshopPaymentRow>> byProject(payments().watchWorkshopPaymentsByProject("p1"));
  Recorder<std::vector<WorkshopPaymentRow>> ofWorkshop(payments().watchWorkshopPayments("w1"));
  // Both lists must have delivered once before the delete: the checks further down read
  // values.back(), which needs at least one value.
  byProject.waitFor(1);
  ofWorkshop.waitFor(1);

  write([this](Tx& tx) { workshops().softDeleteWorkshop(tx, "w1"); });
  const auto& after = outgoing.waitFor(2);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].payment.id, QStringLiteral("b"));
  // The test does not demand a second result from these two lists, so it settles and looks at the
  // last value instead of calling waitFor(2).
  byProject.settle();
  // Payment a is still there under its project and its workshop. Only the outgoing list, which
  // carries the workshop name, drops it with the deleted workshop.
  EXPECT_EQ(sortedIdsOf(byProject.values.back()), (Ids{"a", "b"}));
  EXPECT_EQ(idsOf(ofWorkshop.values.back()), (Ids{"a"}));
  EXPECT_EQ(sortedIdsOf(await(payments().getWorkshopPaymentsByProject("p1"))), (Ids{"a", "b"}));
}

TEST_F(PaymentsDaoTest, RenamedSupplierComesBackWithItsNewName) {
  write([this](Tx& tx) { payments().insertSupplierPayment(tx, supplierPayment("sp", "s1", "p1")); });
  auto streams = payments().getOutgoingPaymentStreams("p1");
  Recorder<std::vector<SupplierPaymentWithName>> outgoing(streams.second);
  EXPECT_EQ(outgoing.waitFor(1).at(0).supplierName, QStringLiteral("مورد s1"));

  SuppliersTableCompanion rename;
  rename.id = QStringLiteral("s1");
  rename.name = QStringLiteral("مورد جديد");
  write([this, rename](Tx& tx) { suppliers().updateSupplier(tx, rename); });
  // Only the supplier row was written, yet the payment list delivers a second result. The name is
  // therefore looked up in the supplier when the query runs and not taken from the payment.
  EXPECT_EQ(outgoing.waitFor(2).at(0).supplierName, QStringLiteral("مورد جديد"));
}

TEST_F(PaymentsDaoTest, PaymentsAreListedUnderTheirOwnProjectId) {
  write([this](Tx& tx) {
    // Workshop w1 and supplier s1 belong to p1; the payments say p2.
    payments().insertWorkshopPayment(tx, workshopPayment("wp", "w1", "p2"));
    payments().insertSupplierPayment(tx, supplierPayment("sp", "s1", "p2"));
  });
  // The payment's own project id decides. A lookup through w1 would have listed wp under p1, where
  // the list must be empty.
  EXPECT_EQ(idsOf(await(payments().getWorkshopPaymentsByProject("p2"))), (Ids{"wp"}));
  EXPECT_EQ(idsOf(await(payments().getSupplierPaymentsByProject("p2"))), (Ids{"sp"}));
  EXPECT_TRUE(await(payments().getWorkshopPaymentsByProject("p1")).empty());
  auto streams = payments().getOutgoingPaymentStreams("p2");
  Recorder<std::vector<WorkshopPaymentWithName>> outW(streams.first);
  Recorder<std::vector<SupplierPaymentWithName>> outS(streams.second);
  // The outgoing streams follow the same rule, and they still find the workshop and supplier
  // although those belong to p1.
  EXPECT_EQ(outW.waitFor(1).size(), 1u);
  EXPECT_EQ(outS.waitFor(1).size(), 1u);
}

TEST_F(PaymentsDaoTest, PaymentByIdIsNullOnceDeleted) {
  write([this](Tx& tx) {
    payments().insertWorkshopPayment(tx, workshopPayment("wp", "w1", "p1"));
    payments().insertSupplierPayment(tx, supplierPayment("sp", "s1", "p1"));
  });
  // Both rows are seen first, so that the null results below can only come from the delete.
  EXPECT_TRUE(await(payments().getWorkshopPaymentById("wp")).has_value());
  EXPECT_TRUE(await(payments().getSupplierPaymentById("sp")).has_value());
  write([this](Tx& tx) {
    payments().softDeleteWorkshopPayment(tx, "wp");
    payments().softDeleteSupplierPayment(tx, "sp");
  });
  EXPECT_FALSE(await(payments().getWorkshopPaymentById("wp")).has_value());
  EXPECT_FALSE(await(payments().getSupplierPaymentById("sp")).has_value());
}

// Within each pair the older row is inserted first, so a query that merely kept the insertion
// order would fail. The ids are compared in the order delivered, without sorting.
TEST_F(PaymentsDaoTest, ListsOfOnePartyAreNewestDateFirst) {
  write([this](Tx& tx) {
    payments().insertFunderPayment(tx, funderPayment("f-old", "p1", 1));
    payments().insertFunderPayment(tx, funderPayment("f-new", "p1", 7));
    payments().insertSupplierPayment(tx, supplierPayment("s-old", "s1", "p1", 2));
    payments().insertSupplierPayment(tx, supplierPayment("s-new", "s1", "p1", 8));
    payments().insertWorkshopPayment(tx, workshopPayment("w-old", "w1", "p1", 3));
    payments().insertWorkshopPayment(tx, workshopPayment("w-new", "w1", "p1", 9));
  });
  Recorder<std::vector<FunderPaymentRow>> funder(payments().watchFunderPayments("p1"));
  Recorder<std::vector<SupplierPaymentRow>> supplierList(payments().watchSupplierPayments("s1"));
  Recorder<std::vector<WorkshopPaymentRow>> workshopList(payments().watchWorkshopPayments("w1"));
  EXPECT_EQ(idsOf(funder.waitFor(1)), (Ids{"f-new", "f-old"}));
  EXPECT_EQ(idsOf(supplierList.waitFor(1)), (Ids{"s-new", "s-old"}));
  EXPECT_EQ(idsOf(workshopList.waitFor(1)), (Ids{"w-new", "w-old"}));
}

}  // namespace
}  // namespace korvane::test
