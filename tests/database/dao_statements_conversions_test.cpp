/*
 * Runs the statement and conversion DAOs against a database file and checks what live queries and
 * one-shot reads return after inserts, updates and soft deletes. The tests start from the two
 * projects of SetUp, commit rows through write() and then read them back. Where a test follows a
 * stream, its Recorder is built after the first write and before the next, so waitFor(1) gives the
 * starting state and waitFor(2) the result of the later write.
 */
#include <optional>

#include "database/dao_test_fixture.h"

namespace korvane::test {
namespace {

class StatementsDaoTest : public DaoTest {
 protected:
  void SetUp() override {
    write([this](Tx& tx) {
      projects().insertProject(tx, project("p1"));
      projects().insertProject(tx, project("empty"));
    });
  }
};

TEST_F(StatementsDaoTest, LatestIsTheNewestLiveStatement) {
  EXPECT_FALSE(await(statements().getLatestByProject("p1")).has_value());
  write([this](Tx& tx) {
    // Inserted on days 1, 5 and 3 with the same createdAt, so neither insertion order nor creation
    // time can produce newest, middle, older.
    statements().insertStatement(tx, statement("older", "p1", 1));
    statements().insertStatement(tx, statement("newest", "p1", 5));
    statements().insertStatement(tx, statement("middle", "p1", 3));
  });
  EXPECT_EQ(await(statements().getLatestByProject("p1"))->id, QStringLiteral("newest"));
  EXPECT_EQ(idsOf(await(statements().getByProject("p1"))), (Ids{"newest", "middle", "older"}));
  write([this](Tx& tx) { statements().softDeleteStatement(tx, "newest"); });
  EXPECT_EQ(await(statements().getLatestByProject("p1"))->id, QStringLiteral("middle"));
}

TEST_F(StatementsDaoTest, DeletedStatementLeavesTheProjectItemsButNotItsOwn) {
  write([this](Tx& tx) {
    statements().insertStatement(tx, statement("s1", "p1"));
    statements().insertStatement(tx, statement("s2", "p1"));
    statements().insertItem(tx, statementItem("late", "s1", 6));
    statements().insertItem(tx, statementItem("early", "s1", 2));
    statements().insertItem(tx, statementItem("other", "s2"));
  });
  Recorder<std::vector<StatementItemRow>> byProject(statements().watchAllItemsByProject("p1"));
  Recorder<std::vector<StatementItemRow>> ofStatement(statements().watchItems("s1"));
  // Sorted before comparing, because the test fixes no order for items gathered across several
  // statements.
  EXPECT_EQ(sortedIdsOf(byProject.waitFor(1)), (Ids{"early", "late", "other"}));
  EXPECT_EQ(idsOf(ofStatement.waitFor(1)), (Ids{"early", "late"}));  // oldest date first

  // The items of s1 stay live, so the project stream has to rerun on a change to their statement
  // and drop them through it.
  write([this](Tx& tx) { statements().softDeleteStatement(tx, "s1"); });
  EXPECT_EQ(idsOf(byProject.waitFor(2)), (Ids{"other"}));
  EXPECT_EQ(idsOf(await(statements().getItemsByProject("p1"))), (Ids{"other"}));
  EXPECT_EQ(sortedIdsOf(await(statements().getItemsByStatement("s1"))), (Ids{"early", "late"}));
}

TEST_F(StatementsDaoTest, DeletedStatementIsGoneByIdButStaysPushed) {
  write([this](Tx& tx) {
    statements().insertStatement(tx, statement("s1", "p1"));
    // Gives s1 a server id, which must still count after the soft delete: isPushed stays true
    // while getById finds nothing.
    StatementsTableCompanion ack;
    ack.id = QStringLiteral("s1");
    ack.serverId = QStringLiteral("srv-9");
    statements().updateStatement(tx, ack);
  });
  Recorder<std::optional<StatementRow>> byId(statements().watchById("s1"));
  ASSERT_TRUE(byId.waitFor(1).has_value());
  EXPECT_FALSE(await(statements().isPushed("nope")));
  write([this](Tx& tx) { statements().softDeleteStatement(tx, "s1"); });
  EXPECT_FALSE(byId.waitFor(2).has_value());
  EXPECT_FALSE(await(statements().getById("s1")).has_value());
  EXPECT_TRUE(await(statements().isPushed("s1")));
}

TEST_F(StatementsDaoTest, ProjectWithoutRowsGivesEmptyListsNeverNull) {
  // A query without rows must still emit once, since waitFor(1) throws if no value arrives within
  // 10 seconds.
  Recorder<std::vector<StatementRow>> list(statements().watchByProject("empty"));
  Recorder<std::vector<StatementItemRow>> items(statements().watchAllItemsByProject("empty"));
  Recorder<std::vector<ConversionRow>> conv(conversions().watchByProject("empty"));
  EXPECT_TRUE(list.waitFor(1).empty());
  EXPECT_TRUE(items.waitFor(1).empty());
  EXPECT_TRUE(conv.waitFor(1).empty());
  EXPECT_TRUE(await(conversions().getByProject("empty")).empty());
}

TEST_F(StatementsDaoTest, ConversionsAreNewestDateFirstAndFollowWrites) {
  write([this](Tx& tx) {
    conversions().insertConversion(tx, conversion("c-old", "p1", 1));
    conversions().insertConversion(tx, conversion("c-new", "p1", 4));
  });
  Recorder<std::vector<ConversionRow>> list(conversions().watchByProject("p1"));
  EXPECT_EQ(idsOf(list.waitFor(1)), (Ids{"c-new", "c-old"}));
  EXPECT_EQ(idsOf(await(conversions().getByProject("p1"))), (Ids{"c-new", "c-old"}));

  // Moves c-old from day 1 to day 9, past c-new on day 4, so the second emission has the order
  // reversed.
  ConversionsTableCompanion move;
  move.id = QStringLiteral("c-old");
  move.date = day(9);
  write([this, move](Tx& tx) { conversions().updateConversion(tx, move); });
  EXPECT_EQ(idsOf(list.waitFor(2)), (Ids{"c-old", "c-new"}));
  write([this](Tx& tx) { conversions().softDeleteConversion(tx, "c-new"); });
  EXPECT_EQ(idsOf(list.waitFor(3)), (Ids{"c-old"}));
}

}  // namespace
}  // namespace korvane::test
