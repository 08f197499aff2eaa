/*
 * Checks the counters that tell a watcher when the data behind a project has changed, and the
 * change notices they can be compared with. A counter merges several live queries and goes up by
 * one for each result any of them delivers, so the tests first let the initial results arrive and
 * then count the ticks that writes add. The last test listens to the database's changed signal
 * directly and checks which tables and projects a commit names. Settling before each count
 * matters, because a late tick would otherwise be credited to the wrong write.
 */
#include "core/database/project_totals_revision.h"
#include "core/database/revision_signals.h"
#include "database/dao_test_fixture.h"

namespace korvane::test {
namespace {

class RevisionDaoTest : public DaoTest {
 protected:
  // Rows are inserted parents first. Invoice i1 exists so that a test can add an item to it and
  // recalculate its total.
  void SetUp() override {
    write([this](Tx& tx) {
      projects().insertProject(tx, project("p1"));
      workshops().insertWorkshop(tx, workshop("w1", "p1"));
      suppliers().insertSupplier(tx, supplier("s1", "p1"));
      suppliers().insertInvoice(tx, invoice("i1", "s1", "p1"));
    });
  }
};

TEST_F(RevisionDaoTest, CounterOverThreeLiveQueriesTicksOncePerResult) {
  // The type of the rows does not matter to the merged counter. The conversions query has no rows
  // for p1, yet its empty first result supplies one of the three ticks.
  Recorder<int> counter(mergeRevisionSignals({asRevisionSource(workshops().watchByProject("p1")),
                                              asRevisionSource(suppliers().watchByProject("p1")),
                                              asRevisionSource(conversions().watchByProject("p1"))}));
  counter.waitFor(3);
  counter.settle();
  EXPECT_EQ(counter.values, (std::vector<int>{1, 2, 3}));
  // Only the conversions table is written, so one of the three queries delivers again and the
  // count goes from 3 to 4. The size check after settling shows that the other two stay quiet.
  write([this](Tx& tx) { conversions().insertConversion(tx, conversion("c1", "p1")); });
  EXPECT_EQ(counter.waitFor(4), 4);
  counter.settle();
  EXPECT_EQ(counter.values.size(), 4u);
}

TEST_F(RevisionDaoTest, ProjectTotalsMoveWithPaymentsButNotWithInvoiceItems) {
  Recorder<int> totals(db().watchProjectTotalsRevision("p1"));
  // Three ticks from the payments counter, one from each of the other five.
  totals.waitFor(8);
  totals.settle();
  ASSERT_EQ(totals.values.size(), 8u);

  // All of these rows belong to p1, so the silence that follows is due to the tables written and
  // not to a project filter.
  write([this](Tx& tx) {
    suppliers().insertInvoiceItem(tx, invoiceItem("ii", "i1", 2, 3));
    suppliers().recalculateInvoiceTotal(tx, "i1");
    workshops().insertContractItem(tx, contractItem("c1", "w1"));
    ProjectsTableCompanion rename;
    rename.id = QStringLiteral("p1");
    rename.name = QStringLiteral("مشروع آخر");
    projects().updateProject(tx, rename);
  });
  totals.settle();
  EXPECT_EQ(totals.values.size(), 8u);

  // A payment has to move the counter by exactly one. This also proves that it was still alive
  // during the silence before.
  write([this](Tx& tx) { payments().insertSupplierPayment(tx, supplierPayment("sp", "s1", "p1")); });
  EXPECT_EQ(totals.waitFor(9), 9);
  totals.settle();
  EXPECT_EQ(totals.values.size(), 9u);
}

TEST_F(RevisionDaoTest, EachTableFeedingTheTotalsMovesTheCounter) {
  // This test calls the free function, the others the member of the database; both begin with the
  // same eight ticks.
  Recorder<int> totals(watchProjectTotalsRevision(db(), "p1"));
  totals.waitFor(8);
  totals.settle();
  std::size_t seen = totals.values.size();
  // The order counts: the statement st has to be stored before the item si that refers to it.
  const std::vector<std::function<void(Tx&)>> writes = {
      [this](Tx& tx) { payments().insertFunderPayment(tx, funderPayment("f", "p1")); },
      [this](Tx& tx) { payments().insertWorkshopPayment(tx, workshopPayment("wp", "w1", "p1")); },
      [this](Tx& tx) { statements().insertStatement(tx, statement("st", "p1")); },
      [this](Tx& tx) { statements().insertItem(tx, statementItem("si", "st")); },
      [this](Tx& tx) { conversions().insertConversion(tx, conversion("cv", "p1")); },
      [this](Tx& tx) { workshops().insertWorkshop(tx, workshop("w2", "p1")); },
      [this](Tx& tx) { suppliers().insertSupplier(tx, supplier("s2", "p1")); },
  };
  // Writes run one at a time, with a settle after each, so that a tick belongs to the write just
  // made. The check asks for at least one new tick, not exactly one.
  for (const auto& body : writes) {
    write(body);
    totals.waitFor(seen + 1);
    totals.settle();
    EXPECT_GT(totals.values.size(), seen);
    seen = totals.values.size();
  }
  // Values only ever count up by one.
  for (std::size_t i = 0; i < totals.values.size(); ++i) EXPECT_EQ(totals.values[i], int(i + 1));
}

TEST_F(RevisionDaoTest, AnotherProjectsRowsDoNotMoveTheCounter) {
  // The rows of p2 are created before the counter is attached, so they add nothing to its first
  // eight ticks.
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p2"));
    workshops().insertWorkshop(tx, workshop("w2", "p2"));
    statements().insertStatement(tx, statement("st2", "p2"));
  });
  Recorder<int> totals(db().watchProjectTotalsRevision("p1"));
  totals.waitFor(8);
  totals.settle();
  ASSERT_EQ(totals.values.size(), 8u);
  const std::vector<std::function<void(Tx&)>> elsewhere = {
      [this](Tx& tx) { payments().insertFunderPayment(tx, funderPayment("f2", "p2")); },
      [this](Tx& tx) { payments().insertWorkshopPayment(tx, workshopPayment("wp2", "w2", "p2")); },
      [this](Tx& tx) { statements().insertItem(tx, statementItem("si2", "st2")); },
      [this](Tx& tx) { conversions().insertConversion(tx, conversion("cv2", "p2")); },
      [this](Tx& tx) { workshops().insertWorkshop(tx, workshop("w3", "p2")); },
  };
  // No tick is expected from any of these, so they can run in a row with a single settle. This is
  // stricter than the plain payments counter, which also moves for another project's payment.
  for (const auto& body : elsewhere) write(body);
  totals.settle();
  EXPECT_EQ(totals.values.size(), 8u);
  // A payment of p1 still gives tick 9, so the counter was quiet because of the project and not
  // because it had stopped.
  write([this](Tx& tx) { payments().insertFunderPayment(tx, funderPayment("f1", "p1")); });
  EXPECT_EQ(totals.waitFor(9), 9);
}

// What a commit announces: the tables it wrote and, of the project tables,
// the projects whose rows it wrote (before and after an update).
TEST_F(RevisionDaoTest, ACommitNamesTheProjectsOfTheRowsItWrote) {
  // One conversion in each project lets the delete of all conversions below be expected to name
  // both.
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p2"));
    statements().insertStatement(tx, statement("st2", "p2"));
    conversions().insertConversion(tx, conversion("cv1", "p1"));
    conversions().insertConversion(tx, conversion("cv2", "p2"));
  });
  DatabaseChangesPtr last;
  auto connection = QObject::connect(&db(), &AppDatabase::changed, [&](const DatabaseChangesPtr& c) { last = c; });
  // The harder cases are those where the project is not simply in the new row. A statement item is
  // traced through st2 to p2, and the moved workshop has to name p1, where it was, as well as p2,
  // where it is now.
  const struct {
    const char* what;
    std::function<void(Tx&)> body;
    TableId table;
    QStringList projects;
  } cases[] = {
      {"a funder payment",
       [this](Tx& tx) { payments().insertFunderPayment(tx, funderPayment("f", "p1")); },
       TableId::funderPayments,
       {"p1"}},
      {"a statement item, by its statement",
       [this](Tx& tx) { statements().insertItem(tx, statementItem("si", "st2")); },
       TableId::statementItems,
       {"p2"}},
      {"a workshop moved to another project",
       [](Tx& tx) { tx.execute("UPDATE workshops SET project_id = 'p2' WHERE id = 'w1'"); },
       TableId::workshops,
       {"p1", "p2"}},
      {"every conversion deleted",
       [](Tx& tx) { tx.execute("DELETE FROM conversions"); },
       TableId::conversions,
       {"p1", "p2"}},
  };
  for (const auto& c : cases) {
    // Cleared in each round, so that a notice left from the previous case cannot pass for this
    // one.
    last.reset();
    // The commit count taken before the write limits the question below to projects touched by
    // this commit.
    const quint64 before = await(db().run([](Tx& tx) { return tx.connection().commitCount(); }));
    write(c.body);
    // There is no event pumping in between: the notice must have arrived by the time write
    // returns.
    ASSERT_TRUE(last) << c.what;
    EXPECT_EQ(last->tables(), TableSet{c.table}) << c.what;
    quint64 unknown = 0;
    const auto touched = last->projectsTouchedAfter(TableSet{c.table}, before, &unknown);
    // Sorted so that the comparison does not depend on the order in which the keys come out.
    QStringList names = touched.keys();
    names.sort();
    EXPECT_EQ(names, c.projects) << c.what;
    EXPECT_EQ(unknown, 0u) << c.what;
  }
  // A rolled back write announces nothing and leaves nothing noted for the next commit.
  last.reset();
  // The payment for p2 is really inserted before the exception makes the transaction roll back.
  EXPECT_ANY_THROW(await(db().transaction([this](Tx& tx) {
    payments().insertFunderPayment(tx, funderPayment("gone", "p2"));
    throw std::runtime_error("no");
  })));
  // Gives a notice that might still be queued the chance to arrive, so that its absence means
  // something.
  pumpEvents();
  EXPECT_FALSE(last);
  write([this](Tx& tx) { payments().insertFunderPayment(tx, funderPayment("f3", "p1")); });
  ASSERT_TRUE(last);
  quint64 unknown = 0;
  // Asking from commit 0 excludes no commit by its number. If the rolled back payment had left a
  // note, p2 would show up next to p1.
  EXPECT_EQ(last->projectsTouchedAfter(TableSet{TableId::funderPayments}, 0, &unknown).keys(), QStringList{"p1"});
  // The connected function writes to the local variable last, so it must not stay connected after
  // the test returns.
  QObject::disconnect(connection);
}

}  // namespace
}  // namespace korvane::test
