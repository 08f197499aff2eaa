/*
 * Checks the declared schema as plain data, with no database, and then against real files that
 * AppDatabase creates, reopens or refuses. The tests on files let AppDatabase do its work, close
 * it, and inspect what is left through RawDb, expectSchemaMatchesDeclarations or the raw bytes.
 * Closing first matters: it releases the file, so that what is inspected is the finished state.
 * Questions about settings of the connection have to be asked while the AppDatabase is still open.
 */
#include <gtest/gtest.h>
#include <QFile>

#include "database_test_util.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// A suite name of its own: googletest does not let TEST and TEST_F share one, and the declaration
// tests need no folder or database.
class SchemaTest : public DatabaseTest {};

TEST(SchemaDeclarations, TableStatementFollowsTheDeclaredForm) {
  // Compared as whole text, so column order, quoting and spacing count too. The key of a text id
  // is a separate clause at the end.
  EXPECT_EQ(
      WorkshopsTable::createStatement(),
      "CREATE TABLE IF NOT EXISTS \"workshops\" (\"id\" TEXT NOT NULL, \"server_id\" TEXT NULL, "
      "\"project_id\" TEXT NOT NULL REFERENCES projects (id), \"name\" TEXT NOT NULL, \"category\" TEXT NOT NULL, "
      "\"created_at\" INTEGER NOT NULL, \"updated_at\" INTEGER NOT NULL, "
      "\"is_deleted\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_deleted\" IN (0, 1)), "
      "\"version\" INTEGER NOT NULL DEFAULT 1, PRIMARY KEY (\"id\"));");
  // Here the key stands on the column itself, because SQLite accepts AUTOINCREMENT only directly
  // after INTEGER PRIMARY KEY.
  EXPECT_EQ(PendingOperationsTable::createStatement(),
            "CREATE TABLE IF NOT EXISTS \"pending_operations\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"entity_table\" TEXT NOT NULL, \"entity_id\" TEXT NOT NULL, \"operation_type\" TEXT NOT NULL, "
            "\"payload_json\" TEXT NOT NULL, \"created_at\" INTEGER NOT NULL, "
            "\"attempt_count\" INTEGER NOT NULL DEFAULT 0, \"last_attempt_at\" INTEGER NULL, "
            "\"status\" TEXT NOT NULL DEFAULT 'pending', \"error_message\" TEXT NULL);");
  // Covers two kinds of default the statements above do not show: a text outside ASCII and a real,
  // written 0.0 and not 0.
  EXPECT_EQ(schema::columnDefinition(ProjectsColumns::status), "\"status\" TEXT NOT NULL DEFAULT 'نشط'");
  EXPECT_EQ(schema::columnDefinition(StatementItemsColumns::amountUsd), "\"amount_usd\" REAL NOT NULL DEFAULT 0.0");
}

TEST(SchemaDeclarations, EntitiesInSchemaOrderWithTheirColumnCounts) {
  std::vector<std::string> names;
  for (const auto& e : allSchemaEntities()) names.push_back(e.name);
  // Thirteen tables, then fifteen indexes. An index can be created only when its table exists, so
  // a new table belongs before the first index.
  const std::vector<std::string> expected = {"projects",
                                             "workshops",
                                             "contract_items",
                                             "workshop_payments",
                                             "suppliers",
                                             "invoices",
                                             "invoice_items",
                                             "supplier_payments",
                                             "funder_payments",
                                             "conversions",
                                             "statements",
                                             "statement_items",
                                             "pending_operations",
                                             "projects_deleted_created",
                                             "workshops_project_deleted_created",
                                             "contract_items_workshop_deleted_created",
                                             "workshop_payments_workshop_deleted_date",
                                             "workshop_payments_project_deleted_date",
                                             "suppliers_project_deleted_created",
                                             "invoices_supplier_deleted_date",
                                             "invoice_items_invoice_deleted_created",
                                             "supplier_payments_supplier_deleted_date",
                                             "supplier_payments_project_deleted_date",
                                             "funder_payments_project_deleted_date",
                                             "conversions_project_deleted_date",
                                             "statements_project_deleted_date",
                                             "statement_items_statement_deleted_date",
                                             "pending_operations_status_created"};
  EXPECT_EQ(names, expected);
  // ASSERT, because the loop at the end indexes into allTables() and a shorter list would be read
  // past its end.
  ASSERT_EQ(allTables().size(), 13u);
  std::vector<std::size_t> counts;
  for (const auto& t : allTables()) counts.push_back(t.columns.size());
  // In table order. The second number, 9, is workshops: id, server_id, project_id, name, category,
  // created_at, updated_at, is_deleted and version.
  EXPECT_EQ(counts, (std::vector<std::size_t>{15, 9, 12, 12, 9, 12, 10, 13, 11, 13, 13, 12, 10}));
  // A TableId used as a number is the table's place in allTables(), so the two orders can only
  // change together.
  for (int i = 0; i < kTableCount; ++i) EXPECT_EQ(allTables()[i].name, tableSqlName(TableId(i)));
}

TEST(SchemaDeclarations, OutsideTableNamesSelectByExactMatchOnly) {
  EXPECT_EQ(entityTableFromName(u"workshop_payments"), EntityTable::workshopPayments);
  EXPECT_EQ(entityTableFromName(u"statement_items"), EntityTable::statementItems);
  // Near misses of real names: wrong case, a trailing blank, SQL after the name, and nothing.
  // pending_operations is a real table but no EntityTable, so it is refused too.
  for (auto bad : {u"Projects", u"projects ", u"pending_operations", u"projects; DROP TABLE projects", u""}) {
    EXPECT_FALSE(entityTableFromName(bad).has_value()) << QString::fromUtf16(bad).toStdString();
  }
}

TEST_F(SchemaTest, NewFileGetsTheWholeSchemaAtVersionTenWithForeignKeysOn) {
  // foreign_keys, busy_timeout and synchronous belong to a connection and not to the file. They
  // are therefore asked through the AppDatabase; a RawDb would report its own settings.
  EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<qint64>("PRAGMA foreign_keys"); })), 1);
  EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<QString>("PRAGMA journal_mode"); })), "wal");
  EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<qint64>("PRAGMA busy_timeout"); })), 5000);
  EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<qint64>("PRAGMA synchronous"); })), 1);  // NORMAL
  closeDb();
  RawDb raw(dbPath());
  // The version is stored in the file, so another connection sees it.
  EXPECT_EQ(raw.value("PRAGMA user_version"), "10");
  raw.exec("SELECT 1");
  // A new file never had columns added later, so the declared order must hold exactly.
  expectSchemaMatchesDeclarations(dbPath(), true);
}

TEST_F(SchemaTest, ForeignKeysAreEnforced) {
  // A child naming no parent is refused; an invoice id on a supplier payment is no reference.
  auto orphan = db().transaction([](Tx& tx) { tx.insert(workshopInsert("w1", "nope")); });
  // The refusal comes through the job's future, and SQLite's own wording is looked for in it.
  EXPECT_NE(failureOf(orphan).find("FOREIGN KEY"), std::string::npos);
  // This await is itself a check: it throws if the made-up invoice id is refused.
  await(db().transaction([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    tx.insert(SuppliersTableCompanion::insert(
        {.id = "s1", .projectId = "p1", .name = "م", .material = "m", .createdAt = at(1), .updatedAt = at(1)}));
    tx.insert(SupplierPaymentsTableCompanion::insert({.id = "sp1",
                                                      .supplierId = "s1",
                                                      .projectId = "p1",
                                                      .invoiceId = QStringLiteral("no-such-invoice"),
                                                      .amount = 1.0,
                                                      .date = at(1),
                                                      .createdAt = at(1),
                                                      .updatedAt = at(1)}));
  }));
  // A parent with children (soft-deleted or not) cannot be removed.
  await(db().transaction([](Tx& tx) { tx.updateById("s1", SuppliersTableCompanion{.isDeleted = true}); }));
  // s1 still has its row after the soft delete, and sp1 names p1 as well.
  auto removeParent = db().transaction([](Tx& tx) { tx.execute("DELETE FROM projects WHERE id = ?", QString("p1")); });
  EXPECT_NE(failureOf(removeParent).find("FOREIGN KEY"), std::string::npos);
}

TEST_F(SchemaTest, ReopeningAVersionTenFileChangesNothing) {
  await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p1")); }));
  closeDb();
  // db() opens the file a second time here; a count of 1 shows that the row outlived the
  // reopening.
  EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); })), 1);
  closeDb();
  expectSchemaMatchesDeclarations(dbPath(), true);
}

TEST_F(SchemaTest, FileFromANewerVersionIsRefusedAndLeftUntouched) {
  {
    // The inner block closes this connection before AppDatabase opens the file.
    RawDb raw(dbPath());
    // 11 is one above the version the code writes, the smallest that counts as newer.
    raw.exec("CREATE TABLE future (x TEXT); INSERT INTO future VALUES ('keep'); PRAGMA user_version = 11;");
  }
  QFile file(dbPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();

  std::string first, second;
  try {
    // If nothing is thrown, first stays empty and the search for "(11)" below fails, so a silent
    // success does not pass.
    await(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); }));
  } catch (const DatabaseVersionException& e) {
    first = e.what();
    EXPECT_EQ(e.storedVersion(), 11);
  }
  EXPECT_NE(first.find("(11)"), std::string::npos) << first;
  EXPECT_NE(QString::fromStdString(first).indexOf(QStringLiteral("إصدار أحدث")), -1);
  // Every later job fails with the same error.
  second = failureOf(db().transaction([](Tx& tx) { tx.insert(projectInsert("p1")); }));
  EXPECT_EQ(second, first);
  // Closed before the file is read again, so that anything written on closing would show in the
  // comparison.
  closeDb();

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compares every byte, not just the rows. Switching a file to WAL already changes its header, so
  // the version has to be refused before the journal mode is set.
  EXPECT_EQ(file.readAll(), before);
  EXPECT_FALSE(QFile::exists(dbPath() + "-wal"));
}

}  // namespace
