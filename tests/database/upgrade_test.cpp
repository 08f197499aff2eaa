// Files of older schema versions, made here from a few DDL lines each, are
// brought to version 10 on open.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "database_test_util.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// How one table of an older file differs from its current declaration.
struct OldTable {
  // Matched against sqlName, the column's name in the database, not its C++ field name.
  std::set<std::string> missing;   // current columns the old table lacks
  // Complete SQL definitions, copied into the statement as they are, so names must come quoted and
  // with their type.
  std::vector<std::string> extra;  // column definitions it had then
};

using OldSchema = std::map<std::string, OldTable>;

// Builds the old table from today's declaration: current columns minus the missing ones, then the
// extra ones. A column added to the declarations later therefore also appears in these old files
// unless it is listed as missing there. At least one current column must remain, because each
// extra one starts with a comma.
std::string oldTableDdl(const SchemaEntity& table, const OldTable& old) {
  std::string ddl = "CREATE TABLE \"" + table.name + "\" (";
  bool first = true;
  for (const auto& c : table.columns) {
    if (old.missing.count(c.sqlName)) continue;
    if (!first) ddl += ", ";
    first = false;
    ddl += schema::columnDefinition(c);
  }
  for (const auto& e : old.extra) ddl += ", " + e;
  // The outbox id is an integer key and not a text id like the others; SQLite refuses a table with
  // two PRIMARY KEY clauses, so none is added here.
  if (table.name != "pending_operations") ddl += ", PRIMARY KEY (\"id\")";
  return ddl + ")";
}

// Version 1: before every upgrade step.
OldSchema version1() {
  // Shared by the tables whose only missing column is version.
  const std::set<std::string> v = {"version"};
  return {
      {"projects", {{"is_deleted", "version"}, {}}},
      {"workshops", {v, {"\"phone\" TEXT NULL", "\"notes\" TEXT NULL"}}},
      {"contract_items", {{"settled_quantity", "version"}, {"\"quantity\" REAL NOT NULL DEFAULT 0.0"}}},
      {"workshop_payments", {v, {}}},
      {"suppliers", {v, {"\"phone\" TEXT NULL", "\"notes\" TEXT NULL"}}},
      {"invoices", {{"description", "version"}, {"\"invoice_number\" TEXT NULL", "\"notes\" TEXT NULL"}}},
      {"invoice_items", {v, {"\"unit\" TEXT NULL"}}},
      {"supplier_payments", {v, {}}},
      {"funder_payments", {v, {}}},
      {"conversions", {v, {}}},
      {"statements", {{"date", "execution_fee_percent", "version"}, {}}},
      {"statement_items", {v, {}}},
      {"pending_operations", {{}, {}}},
  };
}

// Version 5: steps 2 to 5 done.
OldSchema version5() {
  // Starts from version 1 and undoes the differences that steps 2 to 5 removed. Assigning only
  // missing keeps a table's extra columns, while contract_items is replaced whole and so loses the
  // old quantity too. The extra columns of workshops, suppliers, invoices and invoice_items stay
  // for step 6.
  auto s = version1();
  s["projects"].missing = {"version"};
  s["statements"].missing = {"version"};
  s["contract_items"] = {{"version"}, {}};
  return s;
}

// Creates the tables in declaration order. A name in old that matches no declared table is
// silently passed over, so a typing error there shows up only as a missing table.
void writeFile(const QString& path, const OldSchema& old, int userVersion, bool withIndexes = false) {
  RawDb raw(path);
  for (const auto& table : allTables()) {
    auto it = old.find(table.name);
    if (it == old.end()) continue;  // the file lacks this table
    raw.exec(oldTableDdl(table, it->second));
  }
  if (withIndexes) {
    // Creates every declared index, so each table and column they use must be in the file.
    for (const auto& index : allIndexes()) raw.exec(index.statement);
  }
  // The upgrade picks its steps by this number; the test cases can set one that does not fit the
  // tables, as an interrupted upgrade would.
  raw.exec("PRAGMA user_version = " + std::to_string(userVersion));
}

// A little of everything in a version 1 file.
void addVersion1Rows(const QString& path) {
  // Fits only the version 1 shape, since it fills old columns such as phone, quantity and notes.
  // Columns are named in each INSERT because their physical order differs from the current one.
  // The statement gets 1700000000 as created_at but 90 and 95 as its period, so the test can tell
  // which value its new date came from.
  RawDb raw(path);
  raw.exec(
      "INSERT INTO projects (id, name, type, created_at, updated_at) VALUES ('p1', 'برج', 'هيكل', 100, 100);"
      "INSERT INTO workshops (id, project_id, name, category, created_at, updated_at, phone) "
      "  VALUES ('w1', 'p1', 'ورشة', 'بلاط', 100, 100, '0999');"
      "INSERT INTO contract_items (id, workshop_id, description, unit, created_at, updated_at, quantity) "
      "  VALUES ('c1', 'w1', 'بلاط', 'م2', 100, 100, 12);"
      "INSERT INTO suppliers (id, project_id, name, material, created_at, updated_at) "
      "  VALUES ('s1', 'p1', 'مورد', 'إسمنت', 100, 100);"
      "INSERT INTO invoices (id, supplier_id, project_id, date, created_at, updated_at, notes) "
      "  VALUES ('i1', 's1', 'p1', 150, 100, 100, 'ملاحظة قديمة');"
      "INSERT INTO statements (id, project_id, title, period_from, period_to, created_at, updated_at) "
      "  VALUES ('st1', 'p1', '', 90, 95, 1700000000, 1700000000);"
      "INSERT INTO statement_items (id, statement_id, description, entry_type, date, created_at, updated_at) "
      "  VALUES ('si1', 'st1', 'بند', 'income', 100, 100, 100);"
      "INSERT INTO pending_operations (entity_table, entity_id, operation_type, payload_json, created_at) "
      "  VALUES ('projects', 'p1', 'create', '{}', 100);");
}

class UpgradeTest : public DatabaseTest {
 protected:
  void openAndExpectVersionTen() {
    // The first job opens the file and runs the upgrade; the query also shows that foreign keys
    // are on afterwards.
    EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<qint64>("PRAGMA foreign_keys"); })), 1);
    // The file is closed first, so the separate connection below reads what was really stored.
    closeDb();
    RawDb raw(dbPath());
    EXPECT_EQ(raw.value("PRAGMA user_version"), "10");
    // Lists rows whose parent is missing, including any written while enforcement was off.
    EXPECT_TRUE(raw.rows("PRAGMA foreign_key_check").empty());
    expectSchemaMatchesDeclarations(dbPath(), false);
  }
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct FixtureCase {
  const char* name;
  std::function<void(const QString&)> make;
};

// Adds the parameter in a separate class, so that the plain tests on UpgradeTest can run without
// one.
class UpgradeCases : public UpgradeTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(UpgradeCases, ReachesVersionTenWithTheCurrentSchema) {
  // The old file must be in place before the first job, which would otherwise create a new one at
  // this path.
  GetParam().make(dbPath());
  openAndExpectVersionTen();
}

INSTANTIATE_TEST_SUITE_P(
    Files, UpgradeCases,
    ::testing::Values(FixtureCase{"version1", [](const QString& p) { writeFile(p, version1(), 1); }},
                      FixtureCase{"version1WithRows",
                                  [](const QString& p) {
                                    writeFile(p, version1(), 1);
                                    addVersion1Rows(p);
                                  }},
                      FixtureCase{"version5", [](const QString& p) { writeFile(p, version5(), 5); }},
                      FixtureCase{"version9",
                                  [](const QString& p) {
                                    // All thirteen tables in their current form, with the indexes
                                    // included: the step that creates those is for files below
                                    // version 7 and does not run here.
                                    writeFile(p,
                                              OldSchema{{"projects", {}},
                                                        {"workshops", {}},
                                                        {"contract_items", {}},
                                                        {"workshop_payments", {}},
                                                        {"suppliers", {}},
                                                        {"invoices", {}},
                                                        {"invoice_items", {}},
                                                        {"supplier_payments", {}},
                                                        {"funder_payments", {}},
                                                        {"conversions", {}},
                                                        {"statements", {}},
                                                        {"statement_items", {}},
                                                        {"pending_operations", {}}},
                                              9, true);
                                  }},
                      // Left half-way by an upgrade that stopped: still labelled 5, but
                      // some columns of step 6 already gone, the rename done, some
                      // indexes and versions there already.
                      FixtureCase{"halfUpgradedFrom5",
                                  [](const QString& p) {
                                    // Each table stands at a different point of step 6: workshops
                                    // has lost phone but not notes, and invoices has its
                                    // description but still carries invoice_number. SQLite refuses
                                    // to drop a column that is gone or add one that exists, so the
                                    // steps must look at the table first.
                                    auto s = version5();
                                    s["workshops"].extra = {"\"notes\" TEXT NULL"};
                                    s["invoices"] = {{"version"}, {"\"invoice_number\" TEXT NULL"}};
                                    // The version column is already here while other tables still
                                    // lack it.
                                    s["workshop_payments"].missing = {};
                                    writeFile(p, s, 5);
                                    RawDb raw(p);
                                    // With two indexes in place, creating them again must not stop
                                    // the upgrade.
                                    raw.exec(allIndexes()[0].statement);
                                    raw.exec(allIndexes()[3].statement);
                                  }},
                      // Labelled 1 although steps 2 and 3 had run.
                      FixtureCase{"columnsAlreadyAdded",
                                  [](const QString& p) {
                                    // is_deleted, date and execution_fee_percent exist already, so
                                    // adding them blindly would fail with a duplicate column.
                                    auto s = version1();
                                    s["projects"].missing = {"version"};
                                    s["statements"].missing = {"version"};
                                    writeFile(p, s, 1);
                                  }},
                      // An old file without the outbox table.
                      FixtureCase{"missingTable",
                                  [](const QString& p) {
                                    auto s = version1();
                                    // The upgrade has to create the whole table here, since the
                                    // schema is compared with all declarations afterwards.
                                    s.erase("pending_operations");
                                    writeFile(p, s, 1);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, KeepsTheDataOfAVersionOneFile) {
  writeFile(dbPath(), version1(), 1);
  addVersion1Rows(dbPath());

  // Every table reads through its row record although columns now stand in
  // another physical order.
  auto rows = await(db().run([](Tx& tx) {
    // The rows are copied into a tuple, so they can be examined after the job has ended. Each
    // table must have kept its row, as the results are dereferenced unchecked.
    return std::make_tuple(*tx.selectOne<ProjectRow>("SELECT * FROM projects"),
                           *tx.selectOne<ContractItemRow>("SELECT * FROM contract_items"),
                           *tx.selectOne<InvoiceRow>("SELECT * FROM invoices"),
                           *tx.selectOne<StatementRow>("SELECT * FROM statements"),
                           *tx.selectOne<StatementItemRow>("SELECT * FROM statement_items"),
                           *tx.selectOne<PendingOperationRow>("SELECT * FROM pending_operations"));
  }));
  const auto& [project, item, invoice, statement, statementItem, op] = rows;
  EXPECT_FALSE(project.isDeleted);
  EXPECT_EQ(project.version, 1);
  // The old quantity of 12 is not carried over; the new column starts at 0.
  EXPECT_EQ(item.settledQuantity, 0.0);
  // The text was stored in notes: the column was renamed and kept its content.
  EXPECT_EQ(invoice.description, QStringLiteral("ملاحظة قديمة"));
  EXPECT_EQ(statement.date, at(1700000000));  // taken from created_at
  EXPECT_EQ(statement.executionFeePercent, 0.0);
  EXPECT_EQ(statementItem.statementId, "st1");
  EXPECT_EQ(op.entityId, "p1");

  // The rebuilt statements table is still the parent of its items.
  EXPECT_NE(failureOf(db().transaction([](Tx& tx) {
              // si1 still refers to st1, so the delete must be refused. Had the rebuild left the
              // reference pointing at another table, it would go through.
              tx.execute("DELETE FROM statements WHERE id = ?", QString("st1"));
            })).find("FOREIGN KEY"),
            std::string::npos);
  // The file is upgraded by now, so this only checks the end state.
  openAndExpectVersionTen();
}

TEST_F(UpgradeTest, FailingStepRollsTheWholeUpgradeBackAndEveryJobFailsAlike) {
  // A statement without created_at cannot get its date: the upgrade fails.
  auto s = version1();
  writeFile(dbPath(), s, 1);
  {
    RawDb raw(dbPath());
    // The replacement allows NULL in created_at, and the row below leaves it out. The date taken
    // from it is then NULL, which the new column refuses.
    raw.exec("DROP TABLE statements");
    raw.exec(
        "CREATE TABLE statements (id TEXT NOT NULL PRIMARY KEY, server_id TEXT NULL, project_id TEXT NOT NULL, "
        "title TEXT NOT NULL, period_from INTEGER NOT NULL, period_to INTEGER NOT NULL, notes TEXT NULL, "
        "created_at INTEGER NULL, updated_at INTEGER NOT NULL, is_deleted INTEGER NOT NULL DEFAULT 0)");
    raw.exec("INSERT INTO projects (id, name, type, created_at, updated_at) VALUES ('p1', 'n', 'هيكل', 1, 1)");
    raw.exec(
        "INSERT INTO statements (id, project_id, title, period_from, period_to, updated_at) "
        "VALUES ('st1', 'p1', '', 1, 1, 1)");
  }
  const std::string first = failureOf(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); }));
  EXPECT_NE(first.find("NOT NULL"), std::string::npos) << first;
  // The second job reports the same text, so a caller sees the real cause however late it asks.
  EXPECT_EQ(failureOf(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); })), first);
  closeDb();

  RawDb raw(dbPath());
  EXPECT_EQ(raw.value("PRAGMA user_version"), "1");
  // Step 2 ran before the failing step and was rolled back with it.
  EXPECT_TRUE(raw.rows("SELECT 1 FROM pragma_table_info('projects') WHERE name = 'is_deleted'").empty());
  // The old table is back with its row, although the upgrade had begun to replace it.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM statements"), "1");
  // No half-built copy may stay behind under this name, where it could get in the way of the next
  // attempt.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM sqlite_master WHERE name = 'statements_upgrade'"), "0");
}

TEST_F(UpgradeTest, VersionNineRunsOnlyTheVersionUpdates) {
  // A nullable version column left by an old build gets its value from the
  // three UPDATE statements.
  auto s = OldSchema{{"projects", {{"version"}, {"\"version\" INTEGER NULL"}}}};
  writeFile(dbPath(), s, 9);
  {
    RawDb raw(dbPath());
    // Leaves version out, so it is NULL until the upgrade fills it in.
    raw.exec("INSERT INTO projects (id, name, type, created_at, updated_at) VALUES ('p1', 'n', 'هيكل', 1, 1)");
    for (const auto& t : allTables()) {
      // The other tables are made in their current form, so projects is the only one that differs.
      if (t.name != "projects") raw.exec(t.createStatement);
    }
  }
  // The stored NULL has become 1.
  EXPECT_EQ(await(db().run([](Tx& tx) { return tx.selectOne<ProjectRow>("SELECT * FROM projects")->version; })), 1);
  closeDb();
  RawDb raw(dbPath());
  EXPECT_EQ(raw.value("PRAGMA user_version"), "10");
  // No index was created: that step belongs to files below version 7.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'"), "0");
}

}  // namespace
