/*
 * Checks suppliers, invoices and invoice items through their DAO: how an invoice total is worked
 * out, which reads hide soft-deleted rows, and how the lists are ordered. SetUp leaves project p1
 * with supplier s1 and its invoice i1, and project p2 with no supplier. Tests commit through
 * write() and then look at streams, one-shot reads, or the stored row itself when the DAO's own
 * filtering must not get in the way.
 */
#include <QDateTime>

#include <optional>

#include "database/dao_test_fixture.h"

namespace korvane::test {
namespace {

class SuppliersDaoTest : public DaoTest {
 protected:
  void SetUp() override {
    write([this](Tx& tx) {
      projects().insertProject(tx, project("p1"));
      projects().insertProject(tx, project("p2"));
      suppliers().insertSupplier(tx, supplier("s1", "p1"));
      suppliers().insertInvoice(tx, invoice("i1", "s1", "p1"));
    });
  }

  // Reads the row with plain SQL and no condition on deletion, so a soft-deleted invoice is found
  // too. The id is captured by value, so the job owns its copy.
  std::optional<InvoiceRow> invoiceRow(const QString& id) {
    return await(
        db().run([id](Tx& tx) { return tx.selectOne<InvoiceRow>("SELECT * FROM invoices WHERE id = ?", id); }));
  }
};

TEST_F(SuppliersDaoTest, InvoiceTotalIsTheSumOverLiveItemsOnly) {
  write([this](Tx& tx) {
    suppliers().insertInvoiceItem(tx, invoiceItem("a", "i1", 2, 10));
    suppliers().insertInvoiceItem(tx, invoiceItem("b", "i1", 3, 5));
    // Counting this item would make the total 135 instead of 2 * 10 + 3 * 5 = 35. It is deleted
    // before the recalculation in the same transaction, which therefore has to see that
    // uncommitted change.
    suppliers().insertInvoiceItem(tx, invoiceItem("gone", "i1", 100, 1));
    suppliers().softDeleteInvoiceItem(tx, "gone");
    suppliers().recalculateInvoiceTotal(tx, "i1");
  });
  auto row = invoiceRow("i1");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->totalAmount, 35.0);
  // The invoice was inserted with updatedAt at day(0), so a later time shows that the
  // recalculation stamped the row.
  EXPECT_GT(row->updatedAt, day(0));
  EXPECT_EQ(row->version, 1);
  EXPECT_FALSE(row->serverId.has_value());

  // Every item gone: the total falls back to 0.
  write([this](Tx& tx) {
    suppliers().softDeleteInvoiceItem(tx, "a");
    suppliers().softDeleteInvoiceItem(tx, "b");
    suppliers().recalculateInvoiceTotal(tx, "i1");
  });
  EXPECT_EQ(invoiceRow("i1")->totalAmount, 0.0);
}

TEST_F(SuppliersDaoTest, RecalculatingADeletedInvoiceStillWritesIt) {
  write([this](Tx& tx) {
    suppliers().insertInvoiceItem(tx, invoiceItem("a", "i1", 4, 2.5));
    suppliers().softDeleteInvoice(tx, "i1");
  });
  RawDb raw(dbPath());
  // Sets the stamp far back, so that the recalculation's own stamp can be told from whatever the
  // row held before. The total must become 4 * 2.5 = 10 although the invoice is deleted.
  raw.exec("UPDATE invoices SET updated_at = 1000 WHERE id = 'i1'");
  write([this](Tx& tx) { suppliers().recalculateInvoiceTotal(tx, "i1"); });
  auto row = invoiceRow("i1");
  EXPECT_EQ(row->totalAmount, 10.0);
  EXPECT_TRUE(row->isDeleted);
  EXPECT_GT(row->updatedAt, at(1000));
}

TEST_F(SuppliersDaoTest, RecalculatingAnUnknownInvoiceChangesNothing) {
  EXPECT_NO_THROW(write([this](Tx& tx) { suppliers().recalculateInvoiceTotal(tx, "nope"); }));
  RawDb raw(dbPath());
  // SetUp inserted one invoice, so a count of 1 shows that no row was created for the unknown id.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM invoices"), "1");
}

TEST_F(SuppliersDaoTest, InvoiceByIdKeepsDeletedInvoicesSupplierByIdDoesNot) {
  Recorder<std::optional<InvoiceRow>> invoiceById(suppliers().watchInvoiceById("i1"));
  Recorder<std::optional<InvoiceRow>> unknown(suppliers().watchInvoiceById("nope"));
  Recorder<std::optional<SupplierRow>> supplierById(suppliers().watchById("s1"));
  ASSERT_TRUE(invoiceById.waitFor(1).has_value());
  EXPECT_FALSE(unknown.waitFor(1).has_value());
  ASSERT_TRUE(supplierById.waitFor(1).has_value());

  write([this](Tx& tx) {
    suppliers().softDeleteInvoice(tx, "i1");
    suppliers().softDeleteSupplier(tx, "s1");
  });
  // Refers to an element inside the recorder's vector, so it is used up before the next waitFor,
  // which runs events and may let the vector grow and move.
  const auto& deleted = invoiceById.waitFor(2);
  ASSERT_TRUE(deleted.has_value());
  EXPECT_TRUE(deleted->isDeleted);
  EXPECT_FALSE(supplierById.waitFor(2).has_value());
}

TEST_F(SuppliersDaoTest, InvoicesOfAProjectGoThroughTheirSupplier) {
  write([this](Tx& tx) {
    // Its own project_id says p2, its supplier belongs to p1.
    suppliers().insertInvoice(tx, invoice("i-odd", "s1", "p2"));
    suppliers().insertSupplier(tx, supplier("s2", "p1"));
    suppliers().insertInvoice(tx, invoice("i2", "s2", "p1", 3));
  });
  Recorder<std::vector<InvoiceRow>> byProject(suppliers().watchInvoicesByProject("p1"));
  EXPECT_EQ(sortedIdsOf(byProject.waitFor(1)), (Ids{"i-odd", "i1", "i2"}));
  // The project is taken from the supplier, so i-odd is listed under p1 and not under p2, despite
  // its own project id.
  EXPECT_TRUE(await(suppliers().getInvoicesByProject("p2")).empty());

  Recorder<std::vector<InvoiceRow>> ofSupplier(suppliers().watchInvoices("s1"));
  ofSupplier.waitFor(1);
  // A write to suppliers alone makes the join run again.
  write([this](Tx& tx) { suppliers().softDeleteSupplier(tx, "s1"); });
  EXPECT_EQ(idsOf(byProject.waitFor(2)), (Ids{"i2"}));
  EXPECT_EQ(idsOf(await(suppliers().getInvoicesByProject("p1"))), (Ids{"i2"}));
  // The supplier's own invoice stream may or may not emit again here, so the test waits a little
  // and checks the last value instead of a count.
  ofSupplier.settle();
  EXPECT_EQ(sortedIdsOf(ofSupplier.values.back()), (Ids{"i-odd", "i1"}));
}

TEST_F(SuppliersDaoTest, ListsComeInTheirOrders) {
  write([this](Tx& tx) {
    suppliers().insertSupplier(tx, supplier("s-new", "p1", 4));
    suppliers().insertInvoice(tx, invoice("i-late", "s1", "p1", 6));
    // The later item goes in first, so insertion order cannot pass for the expected one: items
    // come oldest first (days 2, 9), while suppliers and invoices come newest first.
    suppliers().insertInvoiceItem(tx, invoiceItem("late", "i1", 1, 1, 9));
    suppliers().insertInvoiceItem(tx, invoiceItem("early", "i1", 1, 1, 2));
  });
  Recorder<std::vector<SupplierRow>> list(suppliers().watchByProject("p1"));
  Recorder<std::vector<InvoiceRow>> invoices(suppliers().watchInvoices("s1"));
  Recorder<std::vector<InvoiceItemRow>> items(suppliers().watchInvoiceItems("i1"));
  EXPECT_EQ(idsOf(list.waitFor(1)), (Ids{"s-new", "s1"}));
  EXPECT_EQ(idsOf(invoices.waitFor(1)), (Ids{"i-late", "i1"}));
  EXPECT_EQ(idsOf(items.waitFor(1)), (Ids{"early", "late"}));
  EXPECT_EQ(sortedIdsOf(await(suppliers().getByProject("p1"))), (Ids{"s-new", "s1"}));
}

TEST_F(SuppliersDaoTest, DeletedInvoiceKeepsItsItemsLive) {
  write([this](Tx& tx) {
    suppliers().insertInvoiceItem(tx, invoiceItem("a", "i1", 1, 1));
    suppliers().softDeleteInvoice(tx, "i1");
  });
  // Deleting an invoice does not reach its items: item a is still listed under the deleted i1.
  Recorder<std::vector<InvoiceItemRow>> items(suppliers().watchInvoiceItems("i1"));
  EXPECT_EQ(idsOf(items.waitFor(1)), (Ids{"a"}));
}

TEST_F(SuppliersDaoTest, ProjectWithoutSuppliersGivesEmptyLists) {
  Recorder<std::vector<SupplierRow>> list(suppliers().watchByProject("p2"));
  Recorder<std::vector<InvoiceRow>> invoices(suppliers().watchInvoicesByProject("p2"));
  EXPECT_TRUE(list.waitFor(1).empty());
  EXPECT_TRUE(invoices.waitFor(1).empty());
  EXPECT_TRUE(await(suppliers().getByProject("p2")).empty());
}

}  // namespace
}  // namespace korvane::test
