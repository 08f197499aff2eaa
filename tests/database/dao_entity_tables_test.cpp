/*
 * Checks access to entity tables picked at run time, by name or by enum value, where the caller
 * has no compile-time row type. A generic callback receives the companion or the schema tag of the
 * table found. The tests that write read the result through RawDb, which opens the database file
 * by its path and gives values as text, so they don't depend on the row types.
 */
#include <QDateTime>

#include "core/database/entity_table_access.h"
#include "database/dao_test_fixture.h"

namespace korvane::test {
namespace {

class EntityTableAccessTest : public DaoTest {
 protected:
  void SetUp() override {
    write([](Tx& tx) { insertOneRowEverywhere(tx); });
  }
};

// The unchanged updated_at shows that this path adds no time of its own; a caller that wants a new
// one must set it. The result is an optional: 0 means a known table without such a row, empty
// means an unknown table.
TEST_F(EntityTableAccessTest, NamedUpdateWritesOnlyThePresentColumns) {
  const auto changed = write([](Tx& tx) {
    return updateEntityRowByName(tx, u"workshops", QStringLiteral("w1"), [](auto& c) {
      c.serverId = QStringLiteral("srv-7");
      c.version = qint64(4);
    });
  });
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(*changed, 1);
  RawDb raw(dbPath());
  EXPECT_EQ(raw.rows("SELECT server_id, version, name, updated_at FROM workshops WHERE id = 'w1'"),
            (std::vector<std::vector<std::string>>{{"srv-7", "4", "ورشة", "1700000000"}}));

  const auto missing = write([](Tx& tx) {
    return updateEntityRowByName(tx, u"workshops", QStringLiteral("nope"),
                                 [](auto& c) { c.serverId = QStringLiteral("x"); });
  });
  EXPECT_EQ(missing, std::optional<int>(0));
}

// Names match exactly: another case, a trailing blank or a null string finds no table. The
// callback then isn't run, and the update returns an empty optional instead of throwing.
TEST_F(EntityTableAccessTest, NamesOutsideTheTwelveTablesWriteNothing) {
  for (const QString& name :
       {QStringLiteral("Workshops"), QStringLiteral("workshops "), QStringLiteral("users"),
        QStringLiteral("pending_operations"), QStringLiteral("workshops; DROP TABLE projects"), QString()}) {
    SCOPED_TRACE(name.toStdString());
    bool called = false;
    EXPECT_FALSE(withEntityTableNamed(name, [&](auto) { called = true; }));
    EXPECT_FALSE(called);
    const auto changed = write([name](Tx& tx) {
      return updateEntityRowByName(tx, name, QStringLiteral("w1"), [](auto& c) { c.serverId = QStringLiteral("x"); });
    });
    EXPECT_FALSE(changed.has_value());
  }
  RawDb raw(dbPath());
  EXPECT_EQ(raw.value("SELECT server_id FROM workshops WHERE id = 'w1'"), "NULL");
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM projects"), "1");
}

// Turns each enum value into its name and back into a schema, which catches two tables swapped in
// either mapping.
TEST_F(EntityTableAccessTest, EveryEntityTableNameSelectsItsOwnDeclaration) {
  for (int i = 0; i < kEntityTableCount; ++i) {
    const auto name =
        QString::fromLatin1(entityTableName(EntityTable(i)).data(), qsizetype(entityTableName(EntityTable(i)).size()));
    std::string selected;
    EXPECT_TRUE(withEntityTableNamed(name, [&](auto tag) { selected = decltype(tag)::Schema::kSqlName; }));
    EXPECT_EQ(selected, name.toStdString());
  }
}

TEST_F(EntityTableAccessTest, SoftDeleteByTableIsTheDaoSoftDelete) {
  // Taken before the write and in whole seconds like the stored time, so the check must allow
  // equality.
  const qint64 start = QDateTime::currentSecsSinceEpoch();
  write([](Tx& tx) {
    softDeleteEntityRow(tx, EntityTable::invoiceItems, QStringLiteral("ii1"));
    // An id without a row is no error, and it marks no other project.
    softDeleteEntityRow(tx, EntityTable::projects, QStringLiteral("nope"));
  });
  RawDb raw(dbPath());
  EXPECT_EQ(raw.value("SELECT is_deleted FROM invoice_items WHERE id = 'ii1'"), "1");
  EXPECT_GE(std::stoll(raw.value("SELECT updated_at FROM invoice_items WHERE id = 'ii1'")), start);
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM projects WHERE is_deleted = 1"), "0");
}

}  // namespace
}  // namespace korvane::test
