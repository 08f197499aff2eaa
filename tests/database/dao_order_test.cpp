// One order for rows that tie on their date: creation time, then insertion
// order, in the list's own direction; the latest statement follows the same
// order; the reads of one contract item and one invoice item by id.

#include <functional>
#include <optional>

#include "database/dao_test_fixture.h"

namespace korvane::test {
namespace {

class DaoOrderTest : public DaoTest {
 protected:
  // The parents are split over two projects to keep the lists apart. Invoice i1 hangs on s1 while
  // the invoice case reads s2, and st-items belongs to p2 while the statement case reads p1, so
  // none of these rows turns up in an expected list.
  void SetUp() override {
    write([this](Tx& tx) {
      projects().insertProject(tx, project("p1"));
      projects().insertProject(tx, project("p2"));
      workshops().insertWorkshop(tx, workshop("w1", "p1"));
      workshops().insertWorkshop(tx, workshop("w2", "p2"));
      suppliers().insertSupplier(tx, supplier("s1", "p1"));
      suppliers().insertSupplier(tx, supplier("s2", "p2"));
      suppliers().insertInvoice(tx, invoice("i1", "s1", "p1"));
      statements().insertStatement(tx, statement("st-items", "p2"));
    });
  }

  // The first value of a live list, as ids.
  template <typename Row>
  static Ids firstIds(const Stream<std::vector<Row>>& stream) {
    // Subscribes anew on each call and waits for the first value, so a repeated read runs through
    // a new subscription. The recorder is local, and the subscription is not needed after the
    // return.
    Recorder<std::vector<Row>> recorder(stream);
    return idsOf(recorder.waitFor(1));
  }

  // The outgoing reads wrap each payment together with a name, so the id sits one level down, in
  // payment.
  template <typename WithName>
  static Ids paymentIds(const std::vector<WithName>& rows) {
    Ids ids;
    for (const auto& r : rows) ids.push_back(r.payment.id);
    return ids;
  }

  // A companion with the given date and creation time.
  template <typename Companion>
  static Companion dated(Companion c, int date, int created) {
    // Only the two sort keys change. Small day numbers are enough, as the tests compare order and
    // not the dates themselves.
    c.date = day(date);
    c.createdAt = day(created);
    return c;
  }
};

// Statements in insertion order, with their date and creation day.
struct StatementSpec {
  // A suffix: the project id is put in front, because all cases share one database and ids must
  // not repeat.
  const char* id;
  int date;
  int created;
};

// The latest statement, the one-time list and the live list have to agree. In the mixed case d and
// b share date 3 and creation day 0, so the later insert d leads. On date 2, e was created on day
// 6 and comes next, then c before a, which tie on day 5 and fall back to insertion order. That
// gives d, b, e, c, a.
TEST_F(DaoOrderTest, LatestStatementAndTheListShareOneOrder) {
  const struct {
    const char* name;
    std::vector<StatementSpec> statements;
    Ids expected;  // newest first
  } cases[] = {
      {"by date", {{"a", 1, 0}, {"b", 5, 0}, {"c", 3, 0}}, {"b", "c", "a"}},
      {"same date: by creation time", {{"a", 2, 1}, {"b", 2, 3}, {"c", 2, 2}}, {"b", "c", "a"}},
      {"same date and creation: last inserted first", {{"a", 2, 0}, {"b", 2, 0}, {"c", 2, 0}}, {"c", "b", "a"}},
      {"date wins over creation time", {{"a", 1, 9}, {"b", 2, 0}}, {"b", "a"}},
      {"mixed", {{"a", 2, 5}, {"b", 3, 0}, {"c", 2, 5}, {"d", 3, 0}, {"e", 2, 6}}, {"d", "b", "e", "c", "a"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A project of its own per case, order-1 to order-5, keeps the statements of earlier cases out
    // of the lists.
    const QString projectId = QStringLiteral("order-%1").arg(++n);
    write([&](Tx& tx) {
      projects().insertProject(tx, project(projectId));
      for (const auto& s : c.statements) {
        // The position in the vector is the insertion order, the last tie-breaker, so reordering a
        // case's entries changes its expected result.
        statements().insertStatement(tx, dated(statement(projectId + s.id, projectId), s.date, s.created));
      }
    });
    Ids expected;
    for (const auto& id : c.expected) expected.push_back(projectId + id);
    EXPECT_EQ(await(statements().getLatestByProject(projectId))->id, expected.front()) << c.name;
    EXPECT_EQ(idsOf(await(statements().getByProject(projectId))), expected) << c.name;
    EXPECT_EQ(firstIds(statements().watchByProject(projectId)), expected) << c.name;
  }
}

// The same five rows go through each list. Date 2 puts r4 first; on date 1, r2 was created on day
// 2 and precedes r3 and r1, which tie on day 1, with the later insert r3 ahead; r5 has date 0 and
// comes last in spite of its creation day 9. An ascending list is the exact reverse, tie included:
// r5, r1, r3, r2, r4.
TEST_F(DaoOrderTest, ListsByDateBreakTiesByCreationTimeThenInsertionOrder) {
  using Insert = std::function<void(Tx&, const QString& id, int date, int created)>;
  // Each case pairs an insert under fixed parents with a read of the list these rows belong to. A
  // new list by date needs parents whose list holds no other rows at that point, since the
  // comparison covers the whole list.
  const struct {
    const char* name;
    Insert insert;
    std::function<Ids()> read;
    // Turns all three keys around, not only the date.
    bool ascending;
  } cases[] = {
      {"funder payments",
       [this](Tx& tx, const QString& id, int date, int created) {
         payments().insertFunderPayment(tx, dated(funderPayment(id, "p1"), date, created));
       },
       [this] { return firstIds(payments().watchFunderPayments("p1")); }, false},
      {"workshop payments",
       [this](Tx& tx, const QString& id, int date, int created) {
         payments().insertWorkshopPayment(tx, dated(workshopPayment(id, "w1", "p1"), date, created));
       },
       [this] { return firstIds(payments().watchWorkshopPayments("w1")); }, false},
      {"supplier payments",
       [this](Tx& tx, const QString& id, int date, int created) {
         payments().insertSupplierPayment(tx, dated(supplierPayment(id, "s1", "p1"), date, created));
       },
       [this] { return firstIds(payments().watchSupplierPayments("s1")); }, false},
      {"outgoing workshop payments",
       [this](Tx& tx, const QString& id, int date, int created) {
         payments().insertWorkshopPayment(tx, dated(workshopPayment(id, "w2", "p2"), date, created));
       },
       [this] {
         // This read is a static function on an open Tx, so it needs db().run around it, and its
         // rows are unwrapped by paymentIds.
         return paymentIds(await(
             db().run([](Tx& tx) { return PaymentsDao::getOutgoingWorkshopPayments(tx, QStringLiteral("p2")); })));
       },
       false},
      {"outgoing supplier payments",
       [this](Tx& tx, const QString& id, int date, int created) {
         payments().insertSupplierPayment(tx, dated(supplierPayment(id, "s2", "p2"), date, created));
       },
       [this] {
         return paymentIds(await(
             db().run([](Tx& tx) { return PaymentsDao::getOutgoingSupplierPayments(tx, QStringLiteral("p2")); })));
       },
       false},
      {"invoices",
       [this](Tx& tx, const QString& id, int date, int created) {
         suppliers().insertInvoice(tx, dated(invoice(id, "s2", "p2"), date, created));
       },
       [this] { return firstIds(suppliers().watchInvoices("s2")); }, false},
      {"conversions",
       [this](Tx& tx, const QString& id, int date, int created) {
         conversions().insertConversion(tx, dated(conversion(id, "p1"), date, created));
       },
       [this] { return idsOf(await(conversions().getByProject("p1"))); }, false},
      {"statements",
       [this](Tx& tx, const QString& id, int date, int created) {
         statements().insertStatement(tx, dated(statement(id, "p1"), date, created));
       },
       [this] { return idsOf(await(statements().getByProject("p1"))); }, false},
      {"statement items, oldest first",
       [this](Tx& tx, const QString& id, int date, int created) {
         statements().insertItem(tx, dated(statementItem(id, "st-items"), date, created));
       },
       [this] { return firstIds(statements().watchItems("st-items")); }, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Ids of their own per case: the outgoing cases share tables with others.
    const QString prefix = QStringLiteral("%1-").arg(++n);
    // Inserted in this order; r1 and r3 tie on date and creation time.
    write([&](Tx& tx) {
      // r2 stands between r1 and r3 on purpose: the tied rows are not neighbours in insertion
      // order, and r2 still has to leave the gap between them in the result.
      c.insert(tx, prefix + "r1", 1, 1);
      c.insert(tx, prefix + "r2", 1, 2);
      c.insert(tx, prefix + "r3", 1, 1);
      c.insert(tx, prefix + "r4", 2, 0);
      c.insert(tx, prefix + "r5", 0, 9);
    });
    Ids expected;
    for (const char* r : c.ascending ? std::vector<const char*>{"r5", "r1", "r3", "r2", "r4"}
                                     : std::vector<const char*>{"r4", "r2", "r3", "r1", "r5"}) {
      expected.push_back(prefix + r);
    }
    // Two reads in a row must agree, so that a list with ties doesn't jump when it is loaded
    // again.
    EXPECT_EQ(c.read(), expected) << c.name;
    EXPECT_EQ(c.read(), expected) << c.name << ", read again";
  }
}

// These lists have no date key. The rows of each kind share one creation day, which leaves only
// insertion order to separate them: contract and invoice items come oldest first, workshops newest
// first.
TEST_F(DaoOrderTest, ListsByCreationTimeBreakTiesByInsertionOrder) {
  write([this](Tx& tx) {
    for (const char* id : {"a", "b", "c"}) {
      workshops().insertContractItem(tx, contractItem(id, "w1", 1));
      suppliers().insertInvoiceItem(tx, invoiceItem(id, "i1", 1, 1, 1));
      workshops().insertWorkshop(tx, workshop(QStringLiteral("w-") + id, "p1", 1));
    }
  });
  EXPECT_EQ(firstIds(workshops().watchContractItems("w1")), (Ids{"a", "b", "c"}));
  EXPECT_EQ(firstIds(suppliers().watchInvoiceItems("i1")), (Ids{"a", "b", "c"}));
  // The workshop w1 from SetUp is in this project too. It was inserted before the others and
  // closes the newest-first list.
  EXPECT_EQ(firstIds(workshops().watchByProject("p1")), (Ids{"w-c", "w-b", "w-a", "w1"}));
}

// A row marked deleted reads the same as one that never existed: an empty optional. Each list also
// asks for a live id of the other table, which must not be found either.
TEST_F(DaoOrderTest, ContractItemAndInvoiceItemByIdReadLiveRowsOnly) {
  write([this](Tx& tx) {
    workshops().insertContractItem(tx, contractItem("c-live", "w1"));
    workshops().insertContractItem(tx, contractItem("c-gone", "w1"));
    workshops().softDeleteContractItem(tx, "c-gone");
    suppliers().insertInvoiceItem(tx, invoiceItem("ii-live", "i1", 2, 3));
    suppliers().insertInvoiceItem(tx, invoiceItem("ii-gone", "i1", 2, 3));
    suppliers().softDeleteInvoiceItem(tx, "ii-gone");
  });
  const struct {
    const char* id;
    bool found;
  } contractCases[] = {{"c-live", true}, {"c-gone", false}, {"missing", false}, {"ii-live", false}},
    invoiceCases[] = {{"ii-live", true}, {"ii-gone", false}, {"missing", false}, {"c-live", false}};
  for (const auto& c : contractCases) {
    const auto row = await(workshops().getContractItemById(c.id));
    // Stops the test on a mismatch; the row is read below only if there is one.
    ASSERT_EQ(row.has_value(), c.found) << c.id;
    if (row) {
      EXPECT_EQ(row->id, c.id);
      EXPECT_EQ(row->workshopId, "w1");
    }
    // The static form on a Tx must find and miss the same ids as the member call, so that code
    // inside a transaction sees the same rule about deleted rows.
    const auto inTx =
        await(db().run([id = QString(c.id)](Tx& tx) { return WorkshopsDao::getContractItemById(tx, id); }));
    EXPECT_EQ(inTx.has_value(), c.found) << c.id;
  }
  for (const auto& c : invoiceCases) {
    const auto row = await(suppliers().getInvoiceItemById(c.id));
    ASSERT_EQ(row.has_value(), c.found) << c.id;
    if (row) {
      // The quantity 2 and unit price 3 differ, so a swap of the two columns would show.
      EXPECT_EQ(row->id, c.id);
      EXPECT_EQ(row->quantity, 2.0);
      EXPECT_EQ(row->unitPrice, 3.0);
    }
    const auto inTx =
        await(db().run([id = QString(c.id)](Tx& tx) { return SuppliersDao::getInvoiceItemById(tx, id); }));
    EXPECT_EQ(inTx.has_value(), c.found) << c.id;
  }
}

}  // namespace
}  // namespace korvane::test
