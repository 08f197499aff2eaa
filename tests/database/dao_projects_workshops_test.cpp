/*
 * Covers the project and workshop DAOs and then, through one parameterized suite, the soft delete
 * of twelve tables. The first part writes rows in a transaction and watches how lists, single rows
 * and joins react to soft deletes, updates and failed writes. The second part takes a table name,
 * a row id and a delete function per case, runs the delete through its DAO and checks the stored
 * columns with plain SQL. Reads differ in how they treat a deleted row or a deleted parent, and
 * the tests pin that down query by query.
 */
#include <QDateTime>

#include <functional>
#include <optional>
#include <stdexcept>

#include "database/dao_test_fixture.h"

namespace korvane::test {
namespace {

// There is no shared SetUp here. A test that needs a workshop must insert its project first, and
// contract items come after their workshop.
class ProjectsWorkshopsDaoTest : public DaoTest {};

TEST_F(ProjectsWorkshopsDaoTest, ProjectListIsLiveNewestFirstAndFollowsWrites) {
  write([this](Tx& tx) {
    // The dates 1, 3, 2 are mixed on purpose of the check: the expected new, mid, old matches
    // neither the insertion order, nor its reverse, nor the order of the ids.
    projects().insertProject(tx, project("old", 1));
    projects().insertProject(tx, project("new", 3));
    projects().insertProject(tx, project("mid", 2));
  });
  Recorder<std::vector<ProjectRow>> all(projects().watchAll());
  EXPECT_EQ(idsOf(all.waitFor(1)), (Ids{"new", "mid", "old"}));

  write([this](Tx& tx) { projects().softDeleteProject(tx, "mid"); });
  EXPECT_EQ(idsOf(all.waitFor(2)), (Ids{"new", "old"}));
}

TEST_F(ProjectsWorkshopsDaoTest, ProjectByIdKeepsDeletedRowsAndIsNullOnlyForUnknownIds) {
  write([this](Tx& tx) { projects().insertProject(tx, project("p1")); });
  Recorder<std::optional<ProjectRow>> byId(projects().watchById("p1"));
  Recorder<std::optional<ProjectRow>> unknown(projects().watchById("nope"));
  ASSERT_TRUE(byId.waitFor(1).has_value());
  EXPECT_FALSE(byId.values.back()->isDeleted);
  // An unknown id still delivers a first result, and that result is null; a watcher is not left
  // waiting.
  EXPECT_FALSE(unknown.waitFor(1).has_value());

  write([this](Tx& tx) { projects().softDeleteProject(tx, "p1"); });
  // The second result still holds the row, now with isDeleted set. A caller can thus tell a
  // deleted project from an unknown id, but has to check the flag itself.
  const auto& deleted = byId.waitFor(2);
  ASSERT_TRUE(deleted.has_value());
  EXPECT_TRUE(deleted->isDeleted);
}

TEST_F(ProjectsWorkshopsDaoTest, WorkshopByIdTurnsNullWhenDeleted) {
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p1"));
    workshops().insertWorkshop(tx, workshop("w1", "p1"));
  });
  Recorder<std::optional<WorkshopRow>> byId(workshops().watchById("w1"));
  ASSERT_TRUE(byId.waitFor(1).has_value());
  write([this](Tx& tx) { workshops().softDeleteWorkshop(tx, "w1"); });
  // Unlike a project, a deleted workshop is delivered as null, so a caller of this query never
  // sees its flag set.
  EXPECT_FALSE(byId.waitFor(2).has_value());
}

TEST_F(ProjectsWorkshopsDaoTest, ProjectWithoutWorkshopsGivesEmptyLists) {
  write([this](Tx& tx) { projects().insertProject(tx, project("p1")); });
  Recorder<std::vector<WorkshopRow>> list(workshops().watchByProject("p1"));
  Recorder<std::vector<ContractItemRow>> items(workshops().watchContractItemsByProject("p1"));
  // An empty list is a result like any other; without it waitFor(1) would have nothing to return.
  EXPECT_TRUE(list.waitFor(1).empty());
  EXPECT_TRUE(items.waitFor(1).empty());
  EXPECT_TRUE(await(workshops().getByProject("p1")).empty());
  EXPECT_TRUE(await(workshops().getContractItemsByProject("p1")).empty());
}

TEST_F(ProjectsWorkshopsDaoTest, WorkshopsAndContractItemsComeInTheirOrders) {
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p1"));
    projects().insertProject(tx, project("p2"));
    // Newest first puts w-new (5) before w-old (1). The workshop of p2 is dated 3, so if the
    // project filter were lost it would appear between the two.
    workshops().insertWorkshop(tx, workshop("w-old", "p1", 1));
    workshops().insertWorkshop(tx, workshop("w-new", "p1", 5));
    workshops().insertWorkshop(tx, workshop("w-other", "p2", 3));
    // Contract items run the other way, lowest first: 2 before 4. The later one is inserted first
    // so that insertion order cannot pass for sorting.
    workshops().insertContractItem(tx, contractItem("c-late", "w-old", 4));
    workshops().insertContractItem(tx, contractItem("c-early", "w-old", 2));
  });
  Recorder<std::vector<WorkshopRow>> list(workshops().watchByProject("p1"));
  EXPECT_EQ(idsOf(list.waitFor(1)), (Ids{"w-new", "w-old"}));
  // The ids are sorted before comparing, so this checks which rows the one-off read returns and
  // not their order.
  EXPECT_EQ(sortedIdsOf(await(workshops().getByProject("p1"))), (Ids{"w-new", "w-old"}));
  Recorder<std::vector<ContractItemRow>> items(workshops().watchContractItems("w-old"));
  EXPECT_EQ(idsOf(items.waitFor(1)), (Ids{"c-early", "c-late"}));
}

TEST_F(ProjectsWorkshopsDaoTest, DeletedProjectLeavesItsWorkshopsAndItemsLive) {
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p1"));
    workshops().insertWorkshop(tx, workshop("w1", "p1"));
    workshops().insertContractItem(tx, contractItem("c1", "w1"));
    // A soft delete does not cascade. The reads below go by the project id and do not look at the
    // project's own flag, so w1 and c1 are still returned.
    projects().softDeleteProject(tx, "p1");
  });
  EXPECT_EQ(idsOf(await(workshops().getByProject("p1"))), (Ids{"w1"}));
  EXPECT_EQ(idsOf(await(workshops().getContractItemsByProject("p1"))), (Ids{"c1"}));
}

TEST_F(ProjectsWorkshopsDaoTest, DeletedWorkshopLeavesTheProjectJoinButNotItsOwnItemList) {
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p1"));
    workshops().insertWorkshop(tx, workshop("w1", "p1"));
    workshops().insertWorkshop(tx, workshop("w2", "p1"));
    workshops().insertContractItem(tx, contractItem("c1", "w1"));
    workshops().insertContractItem(tx, contractItem("c2", "w2"));
  });
  // The same items are watched by two routes: through the workshops of a project, and directly by
  // workshop id. Deleting w1 has to affect only the first.
  Recorder<std::vector<ContractItemRow>> byProject(workshops().watchContractItemsByProject("p1"));
  Recorder<std::vector<ContractItemRow>> byWorkshop(workshops().watchContractItems("w1"));
  EXPECT_EQ(sortedIdsOf(byProject.waitFor(1)), (Ids{"c1", "c2"}));
  byWorkshop.waitFor(1);

  // A write to the parent table alone makes the join run again.
  write([this](Tx& tx) { workshops().softDeleteWorkshop(tx, "w1"); });
  // Item c1 is not deleted itself; it drops out because its workshop is. The one-off read applies
  // the same condition as the live one.
  EXPECT_EQ(idsOf(byProject.waitFor(2)), (Ids{"c2"}));
  EXPECT_EQ(idsOf(await(workshops().getContractItemsByProject("p1"))), (Ids{"c2"}));
  // No second result is required of this list, so the test settles and reads the last value, which
  // still holds c1.
  byWorkshop.settle();
  EXPECT_EQ(idsOf(byWorkshop.values.back()), (Ids{"c1"}));
}

TEST_F(ProjectsWorkshopsDaoTest, IsPushedLooksAtTheServerIdOnly) {
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p1"));
    workshops().insertWorkshop(tx, workshop("local", "p1"));
    workshops().insertWorkshop(tx, workshop("pushed", "p1"));
    // The companion carries just the id and the server id, the two columns needed to mark the row
    // as pushed.
    WorkshopsTableCompanion ack;
    ack.id = QStringLiteral("pushed");
    ack.serverId = QStringLiteral("srv-1");
    workshops().updateWorkshop(tx, ack);
    // Deleting the pushed workshop afterwards shows that the flag plays no part: isPushed must
    // still say true for it.
    workshops().softDeleteWorkshop(tx, "pushed");
  });
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p2"));
    ProjectsTableCompanion ack;
    ack.id = QStringLiteral("p2");
    ack.serverId = QStringLiteral("srv-p2");
    projects().updateProject(tx, ack);
  });
  // A row without a server id and an id without a row both give false, so false does not prove
  // that the row exists.
  EXPECT_FALSE(await(projects().isPushed("p1")));
  EXPECT_TRUE(await(projects().isPushed("p2")));
  EXPECT_FALSE(await(projects().isPushed("nope")));
  EXPECT_FALSE(await(workshops().isPushed("nope")));
  EXPECT_FALSE(await(workshops().isPushed("local")));
  EXPECT_TRUE(await(workshops().isPushed("pushed")));
}

TEST_F(ProjectsWorkshopsDaoTest, UpdateWritesOnlyPresentColumnsAndReportsRows) {
  write([this](Tx& tx) { projects().insertProject(tx, project("p1")); });
  ProjectsTableCompanion rename;
  rename.id = QStringLiteral("p1");
  rename.name = QStringLiteral("اسم جديد");
  // write hands back what its body returns, here the number of rows the update changed.
  EXPECT_EQ(write([this, rename](Tx& tx) { return projects().updateProject(tx, rename); }), 1);
  // The copy keeps the new name and swaps the id for one that no row has. That is no error; the
  // update simply counts 0 rows.
  ProjectsTableCompanion other = rename;
  other.id = QStringLiteral("nope");
  EXPECT_EQ(write([this, other](Tx& tx) { return projects().updateProject(tx, other); }), 0);

  Recorder<std::optional<ProjectRow>> row(projects().watchById("p1"));
  const auto& stored = row.waitFor(1);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->name, QStringLiteral("اسم جديد"));
  // The type was left unset in the companion, so the value from the insert must survive rather
  // than be overwritten with an empty one.
  EXPECT_EQ(stored->type, QStringLiteral("هيكل"));
  EXPECT_EQ(stored->updatedAt, day(0));  // the DAO adds nothing of its own
  // The update leaves the version alone as well. A caller that wants a new version or update time
  // has to put it in the companion.
  EXPECT_EQ(stored->version, 1);
}

TEST_F(ProjectsWorkshopsDaoTest, UpdateWithoutIdFailsBeforeAnySql) {
  write([this](Tx& tx) { projects().insertProject(tx, project("p1")); });
  ProjectsTableCompanion noId;
  noId.name = QStringLiteral("x");
  // The exception type tells the failures apart: a missing id gives std::invalid_argument, whereas
  // a failing SQL statement gives DatabaseException, as in the next two tests.
  EXPECT_THROW(write([this, noId](Tx& tx) { return projects().updateProject(tx, noId); }), std::invalid_argument);
}

TEST_F(ProjectsWorkshopsDaoTest, DuplicateInsertRollsBackTheWholeTransaction) {
  write([this](Tx& tx) { projects().insertProject(tx, project("p1")); });
  SyncDao sync(db());
  EXPECT_THROW(write([this, &sync](Tx& tx) {
                 // The queue entry is written before the insert that fails. Its absence afterwards
                 // proves that the rollback also undoes the earlier statements of the same
                 // transaction.
                 sync.enqueueOperation(tx, EntityTable::projects, "p1", OperationType::create, "{}");
                 projects().insertProject(tx, project("p1"));
               }),
               DatabaseException);
  // The counts are read with plain SQL on the database file, past the DAOs, and come back as text.
  RawDb raw(dbPath());
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM pending_operations"), "0");
  // The one project left is the row from the first write, which was committed before the failing
  // transaction began.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM projects"), "1");
}

TEST_F(ProjectsWorkshopsDaoTest, InsertWithUnknownParentFailsOnTheForeignKey) {
  EXPECT_THROW(write([this](Tx& tx) { workshops().insertWorkshop(tx, workshop("w1", "missing")); }), DatabaseException);
}

// --- soft delete, the same for every entity --------------------------------

struct SoftDeleteCase {
  // Used both as the table name in raw SQL and as the suffix of the test name, so it must stay a
  // plain identifier.
  const char* table;
  // Must be the id of the row that insertOneRowEverywhere puts into this table; otherwise the
  // delete counts 0 rows and the first test fails.
  const char* id;
  // Takes the database as an argument because the cases are built when the tests are registered,
  // before any fixture has opened one. Returns the number of rows changed.
  std::function<int(AppDatabase&, Tx&, const QString&)> softDelete;
};

class SoftDeleteTest : public DaoTest, public ::testing::WithParamInterface<SoftDeleteCase> {};

TEST_P(SoftDeleteTest, SetsTheFlagAndMovesUpdatedAtForwardOnly) {
  const auto& c = GetParam();
  AppDatabase& database = db();
  write([](Tx& tx) { insertOneRowEverywhere(tx); });
  // The shared tail of the queries below, for example " FROM projects WHERE id = 'p1'". It starts
  // with a space because it is appended straight to a column list.
  const std::string where = std::string(" FROM ") + c.table + " WHERE id = '" + c.id + "'";
  RawDb raw(dbPath());
  // Remembers the columns that a soft delete has to leave as they are, for the comparison after
  // it.
  const auto untouched = raw.rows("SELECT server_id, created_at, version" + where);

  // A stored time in the past: the update time becomes now; one row changed.
  const qint64 start = QDateTime::currentSecsSinceEpoch();
  EXPECT_EQ(write([&](Tx& tx) { return c.softDelete(database, tx, c.id); }), 1);
  EXPECT_EQ(raw.value("SELECT is_deleted" + where), "1");
  const qint64 first = std::stoll(raw.value("SELECT updated_at" + where));
  // Times are whole seconds, so the stored time is bracketed by one clock reading before the
  // delete and one after it. All three may be equal when everything happens within one second,
  // hence the inclusive comparisons.
  EXPECT_GE(first, start);
  EXPECT_LE(first, QDateTime::currentSecsSinceEpoch());

  EXPECT_EQ(raw.rows("SELECT server_id, created_at, version" + where), untouched);
  // The DAO queues no sync operation for the delete; a caller that wants one has to enqueue it.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM pending_operations"), "1");  // the fixture's own row only
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM " + std::string(c.table) + " WHERE is_deleted = 1"), "1");
}

TEST_P(SoftDeleteTest, MissingOrAlreadyDeletedRowChangesNothingAndCountsZero) {
  const auto& c = GetParam();
  AppDatabase& database = db();
  write([](Tx& tx) { insertOneRowEverywhere(tx); });
  const std::string where = std::string(" FROM ") + c.table + " WHERE id = '" + c.id + "'";
  RawDb raw(dbPath());
  // Deleted, with an update time in the past and one ahead of the clock:
  // a second soft delete moves neither.
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // 86400 seconds is one day, so the loop tries one time a day back and one a day ahead.
  // Overwriting with the current time would change either of them.
  for (const qint64 stored : {now - 86400, now + 86400}) {
    // Plain SQL puts the row into the exact state wanted, which the DAO's own delete could not do
    // because it chooses the update time itself.
    raw.exec("UPDATE " + std::string(c.table) + " SET is_deleted = 1, updated_at = " + std::to_string(stored) +
             " WHERE id = '" + c.id + "'");
    // All columns are compared, so a change in any of them shows. The stored time is added to the
    // failure message to tell which round failed.
    const auto before = raw.rows("SELECT *" + where);
    EXPECT_EQ(write([&](Tx& tx) { return c.softDelete(database, tx, c.id); }), 0) << stored;
    EXPECT_EQ(raw.rows("SELECT *" + where), before) << stored;
  }
  // An id that no row has: nothing happens, no error, 0.
  const auto all = raw.rows("SELECT *" + std::string(" FROM ") + c.table);
  // The whole table is compared here, since a delete with a wrong condition could hit a row other
  // than the one asked for.
  EXPECT_EQ(write([&](Tx& tx) { return c.softDelete(database, tx, QStringLiteral("nope")); }), 0);
  EXPECT_EQ(raw.rows("SELECT *" + std::string(" FROM ") + c.table), all);
}

// Twelve cases times two tests give 24 tests. Each function builds a short-lived DAO on the
// database passed in. A new entity needs a case here and a matching row in insertOneRowEverywhere.
INSTANTIATE_TEST_SUITE_P(EveryEntity, SoftDeleteTest,
                         ::testing::Values(SoftDeleteCase{"projects", "p1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return ProjectsDao(db).softDeleteProject(tx, id);
                                                          }},
                                           SoftDeleteCase{"workshops", "w1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return WorkshopsDao(db).softDeleteWorkshop(tx, id);
                                                          }},
                                           SoftDeleteCase{"contract_items", "c1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            // Contract items are deleted through the workshops
                                                            // DAO; likewise, invoices and their items go through
                                                            // the suppliers DAO below.
                                                            return WorkshopsDao(db).softDeleteContractItem(tx, id);
                                                          }},
                                           SoftDeleteCase{"workshop_payments", "wp1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return PaymentsDao(db).softDeleteWorkshopPayment(tx, id);
                                                          }},
                                           SoftDeleteCase{"suppliers", "s1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return SuppliersDao(db).softDeleteSupplier(tx, id);
                                                          }},
                                           SoftDeleteCase{"invoices", "i1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return SuppliersDao(db).softDeleteInvoice(tx, id);
                                                          }},
                                           SoftDeleteCase{"invoice_items", "ii1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return SuppliersDao(db).softDeleteInvoiceItem(tx, id);
                                                          }},
                                           SoftDeleteCase{"supplier_payments", "sp1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return PaymentsDao(db).softDeleteSupplierPayment(tx, id);
                                                          }},
                                           SoftDeleteCase{"funder_payments", "fp1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return PaymentsDao(db).softDeleteFunderPayment(tx, id);
                                                          }},
                                           SoftDeleteCase{"conversions", "cv1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return ConversionsDao(db).softDeleteConversion(tx, id);
                                                          }},
                                           SoftDeleteCase{"statements", "st1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return StatementsDao(db).softDeleteStatement(tx, id);
                                                          }},
                                           SoftDeleteCase{"statement_items", "si1",
                                                          [](AppDatabase& db, Tx& tx, const QString& id) {
                                                            return StatementsDao(db).softDeleteItem(tx, id);
                                                          }}),
                         [](const ::testing::TestParamInfo<SoftDeleteCase>& info) {
                           // Names each test after its table instead of an index. GoogleTest
                           // accepts only letters, digits and underscores here and wants no
                           // duplicates, so a second case for the same table would need another
                           // name.
                           return std::string(info.param.table);
                         });

}  // namespace
}  // namespace korvane::test
