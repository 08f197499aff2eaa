// Statement and item records over a real database: the mappings and
// payloads, what the use cases store and queue, and what they refuse.

#include <gtest/gtest.h>

#include <QUuid>

#include <cmath>
#include <limits>

#include "core/database/missing_record_exception.h"
#include "features/statements/data/statement_model.h"
#include "features/statements/domain/statement_validation_exception.h"
#include "statements/statement_fixture.h"

namespace korvane::test {
namespace {

// Exercises the statement and item use cases against a real database, then reads back the stored
// rows and the outbox to see what each call left. Helpers add a record and return it as a domain
// object, so a test can compare it whole with its mapped row and its queued payload. The tests
// cover the JSON payloads, then adding, editing and deleting, then refusals and missing records.
// Time comes from the fixture's clock, which moves only when a test moves it, so timestamps are
// compared exactly. The two texts here are spelled out again so that a changed message is noticed.
const QString kFeeRange = QStringLiteral("نسبة أجور التنفيذ يجب أن تكون بين 0 و100");
const QString kDescriptionRequired = QStringLiteral("وصف البند مطلوب");

class StatementRecordsTest : public StatementTest {
 protected:
  Statement added(double percent = 5) { return await(addStatement().call(QStringLiteral("p1"), percent)); }
  // Maps the row as it is in the database now. An unknown id throws instead of giving an empty
  // statement, so a comparison cannot pass by accident.
  Statement stored(const QString& id) {
    for (const auto& row : statementRows()) {
      if (row.id == id) return StatementModel::fromRow(row);
    }
    throw std::runtime_error("no such statement");
  }
  // Reads the item back from the table instead of using the call's result, and takes the last row
  // as the new one, so it relies on itemRows() listing the newest item last.
  StatementItem addedItem(const QString& statementId, const QString& description = QStringLiteral("نقل"),
                          double usd = 10, double syp = 0) {
    await(addItem().call({.statementId = statementId,
                          .description = description,
                          .entryType = StatementEntryType::expense,
                          .amountUsd = usd,
                          .amountSyp = syp}));
    return StatementModel::itemFromRow(itemRows().back());
  }
};

// Keys match exactly, including case and spaces. Whatever does not match falls back to expense, so
// an unreadable key never counts as income.
TEST(StatementEntryTypeTest, KeysReadBackAndAnythingElseIsAnExpense) {
  const struct {
    QString key;
    StatementEntryType type;
  } cases[] = {{"income", StatementEntryType::income},  {"expense", StatementEntryType::expense},
               {"", StatementEntryType::expense},       {"EXPENSE", StatementEntryType::expense},
               {"Income", StatementEntryType::expense}, {" income", StatementEntryType::expense}};
  for (const auto& c : cases) EXPECT_EQ(StatementEntryType::fromKey(c.key), c.type) << c.key.toStdString();
  EXPECT_EQ(StatementEntryType::income.label(), "دخل");
  EXPECT_EQ(StatementEntryType::expense.label(), "مصروف");
  EXPECT_EQ(StatementEntryType(), StatementEntryType::expense);
  // The order of the values is fixed too, with income first.
  ASSERT_EQ(StatementEntryType::values().size(), 2u);
  EXPECT_EQ(StatementEntryType::values()[0], StatementEntryType::income);
}

TEST(StatementModelTest, PayloadsHoldTheirMembersInOrder) {
  const Statement noNote{.id = "s1",
                         .projectId = "p1",
                         .date = QDateTime(QDate(2024, 3, 5), QTime(12, 0)),
                         .executionFeePercent = 12.5,
                         .note = std::nullopt};
  // The payload is compared as text, so member order and number format count. A missing note is
  // written as null, not left out, and the date has milliseconds but no zone.
  EXPECT_EQ(
      StatementModel::statementToJson(noNote),
      R"({"id":"s1","project_id":"p1","date":"2024-03-05T12:00:00.000","execution_fee_percent":12.5,"note":null})");
  Statement withNote = noNote;
  // A whole percentage keeps its decimal: 10 is written as 10.0.
  withNote.executionFeePercent = 10;
  withNote.note = QStringLiteral("دفعة \"أولى\"");
  // 45 milliseconds must be padded to three digits, giving .045 and not .45.
  withNote.date = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45));
  EXPECT_EQ(StatementModel::statementToJson(withNote).toStdString(),
            R"({"id":"s1","project_id":"p1","date":"2024-03-05T09:07:03.045","execution_fee_percent":10.0,)"
            R"("note":"دفعة \"أولى\""})");

  const StatementItem item{.id = "i1",
                           .statementId = "s1",
                           .description = "نقل",
                           .entryType = StatementEntryType::income,
                           .amountUsd = 1500,
                           .amountSyp = 250000,
                           .date = QDateTime(QDate(2024, 3, 5), QTime(12, 0))};
  // Amounts travel as strings with four decimals, so 1500 becomes "1500.0000". The item's date is
  // set above but is not part of the payload.
  EXPECT_EQ(StatementModel::itemToJson(item),
            R"({"id":"i1","statement_id":"s1","description":"نقل","entry_type":"income",)"
            R"("amount_usd":"1500.0000","amount_syp":"250000.0000"})");
}

TEST_F(StatementRecordsTest, AddStoresTheStatementAndQueuesItsCreate) {
  const Statement result = added(7.5);
  EXPECT_EQ(QUuid::fromString(result.id).version(), QUuid::Random);

  const auto rows = statementRows();
  ASSERT_EQ(rows.size(), 1u);
  const StatementRow& row = rows[0];
  EXPECT_EQ(row.id, result.id);
  EXPECT_EQ(row.projectId, "p1");
  EXPECT_EQ(row.title, "");
  // One instant fills the date, both ends of the period and both timestamps.
  EXPECT_EQ(row.date, clock.now());
  EXPECT_EQ(row.periodFrom, clock.now());
  EXPECT_EQ(row.periodTo, clock.now());
  EXPECT_EQ(row.executionFeePercent, 7.5);
  EXPECT_EQ(row.notes, std::nullopt);
  EXPECT_EQ(row.createdAt, clock.now());
  EXPECT_EQ(row.updatedAt, clock.now());
  EXPECT_EQ(row.serverId, std::nullopt);
  EXPECT_FALSE(row.isDeleted);
  EXPECT_EQ(row.version, 1);
  // What the use case returned equals what the row maps back to, so callers may use the result
  // without reading it again.
  EXPECT_EQ(StatementModel::fromRow(row), result);

  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].entityTable, "statements");
  EXPECT_EQ(ops[0].entityId, result.id);
  EXPECT_EQ(ops[0].operationType, "create");
  EXPECT_EQ(ops[0].payloadJson, StatementModel::statementToJson(result));
}

TEST_F(StatementRecordsTest, FeeOutsideZeroToHundredIsRefusedAndNothingIsWritten) {
  // Both limits are themselves accepted. NaN needs its own case because every ordered comparison
  // with it is false: a check for below 0 or above 100 would let it through.
  const struct {
    double percent;
    bool accepted;
  } cases[] = {{0, true},       {100, true},   {12.5, true},
               {100.01, false}, {-0.5, false}, {std::numeric_limits<double>::quiet_NaN(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    // Accepted cases leave their rows behind for the next round, so each case compares with counts
    // taken just before it.
    const auto before = statementRows().size();
    const auto opsBefore = outbox().size();
    const std::string failure = failureOf(addStatement().call(QStringLiteral("p1"), c.percent));
    if (c.accepted) {
      EXPECT_EQ(failure, "");
      EXPECT_EQ(statementRows().size(), before + 1);
    } else {
      EXPECT_EQ(failure, kFeeRange.toStdString());
      EXPECT_EQ(statementRows().size(), before);
      EXPECT_EQ(outbox().size(), opsBefore);
    }
  }
  // The same range on an edit, which then leaves the row as it was.
  const Statement s = added(5);
  EXPECT_EQ(failureOf(editStatement().call(s, std::nullopt, "", 101)), kFeeRange.toStdString());
  EXPECT_EQ(stored(s.id), s);
}

TEST_F(StatementRecordsTest, EditStoresTheTrimmedNoteTheDateAndTheFeeOnly) {
  const Statement s = added(5);
  // Gives the row a server id and a version other than 1, so the checks below can tell that an
  // edit leaves both alone. This direct update queues no operation.
  write([&s](Tx& tx) {
    tx.execute("UPDATE \"statements\" SET \"server_id\" = 'srv', \"version\" = 4 WHERE \"id\" = ?", s.id);
  });
  // The note is trimmed first, and one with nothing left is stored as none, not as an empty text.
  const struct {
    QString note;
    std::optional<QString> stored;
  } notes[] = {{"", std::nullopt}, {"   ", std::nullopt}, {"  دفعة أولى ", "دفعة أولى"}, {"x", "x"}};
  const QDateTime newDate(QDate(2024, 6, 9), QTime(12, 0));
  Statement current = s;
  for (const auto& c : notes) {
    SCOPED_TRACE(c.note.toStdString());
    // Moving the clock before each edit makes its update time differ from the one before.
    clock.advanceMSecs(1000);
    await(editStatement().call(current, std::nullopt, c.note, 9));
    const Statement after = stored(s.id);
    EXPECT_EQ(after.note, c.stored);
    EXPECT_EQ(after.date, s.date);  // no new date: kept
    EXPECT_EQ(after.executionFeePercent, 9);
    EXPECT_EQ(after.updatedAt, clock.now());
    current = after;
  }
  // The last edit does pass a date, and a fee of 0, the lower limit.
  await(editStatement().call(current, newDate, "x", 0));
  const StatementRow row = statementRows().back();
  EXPECT_EQ(row.date, newDate);
  // Never touched by an edit.
  EXPECT_EQ(row.projectId, "p1");
  EXPECT_EQ(row.title, "");
  // The period stays at the creation date even though the statement's date has just moved.
  EXPECT_EQ(row.periodFrom, s.date);
  EXPECT_EQ(row.periodTo, s.date);
  EXPECT_EQ(row.createdAt, s.createdAt);
  EXPECT_EQ(row.serverId, "srv");
  EXPECT_EQ(row.version, 4);
  EXPECT_FALSE(row.isDeleted);

  const auto ops = outbox();
  // One create, four edits from the loop and the edit with the new date make six.
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(ops.back().operationType, "update");
  EXPECT_EQ(ops.back().payloadJson, StatementModel::statementToJson(StatementModel::fromRow(row)));
}

TEST_F(StatementRecordsTest, AnEditWithTheClockSetBackNeverMovesTheUpdateTimeBack) {
  const Statement s = added();
  // The clock now stands an hour before the stored update time. The edit still succeeds, but the
  // row keeps the later of the two times.
  clock.set(s.updatedAt.addSecs(-3600));
  await(editStatement().call(s, std::nullopt, "a", 5));
  EXPECT_EQ(stored(s.id).updatedAt, s.updatedAt);
}

TEST_F(StatementRecordsTest, ItemsAreStoredTrimmedWithAnyAmountsAndQueued) {
  const Statement s = added();
  // Amounts have no range check: zero in both currencies and negative values are stored as given.
  // Only the description is trimmed.
  const struct {
    QString description;
    double usd;
    double syp;
    QString storedDescription;
  } cases[] = {{"  أجور نقل ", 1500, 0, "أجور نقل"}, {"صفر", 0, 0, "صفر"}, {"سالب", -20, 250000, "سالب"}};
  for (const auto& c : cases) {
    const StatementItem item = addedItem(s.id, c.description, c.usd, c.syp);
    EXPECT_EQ(item.description, c.storedDescription);
    EXPECT_EQ(item.amountUsd, c.usd);
    EXPECT_EQ(item.amountSyp, c.syp);
    EXPECT_EQ(item.entryType, StatementEntryType::expense);
    EXPECT_EQ(item.date, clock.now());
    EXPECT_EQ(item.createdAt, clock.now());
    EXPECT_EQ(item.statementId, s.id);
    EXPECT_EQ(outbox().back().entityTable, "statement_items");
    EXPECT_EQ(outbox().back().entityId, item.id);
    EXPECT_EQ(outbox().back().operationType, "create");
    EXPECT_EQ(outbox().back().payloadJson, StatementModel::itemToJson(item));
  }
  // A null string, spaces, and a tab with a newline all count as blank. The refusal comes before
  // any write, so neither the items nor the outbox grow.
  for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t\n")}) {
    const auto before = itemRows().size();
    const auto opsBefore = outbox().size();
    EXPECT_EQ(failureOf(addItem().call({.statementId = s.id, .description = blank})),
              kDescriptionRequired.toStdString());
    EXPECT_EQ(itemRows().size(), before);
    EXPECT_EQ(outbox().size(), opsBefore);
  }
}

TEST_F(StatementRecordsTest, ItemEditWritesTypeDescriptionAndAmountsAndKeepsItsDate) {
  const Statement s = added();
  const StatementItem item = addedItem(s.id);
  write([&item](Tx& tx) {
    tx.execute("UPDATE \"statement_items\" SET \"server_id\" = 'srv' WHERE \"id\" = ?", item.id);
  });
  // A minute passes, so an edit that wrongly restamped the item's date or creation time would
  // show.
  clock.advanceMSecs(60000);
  await(editItem().call(
      item, {.description = "  تعديل ", .entryType = StatementEntryType::income, .amountUsd = 3, .amountSyp = 4000}));
  const StatementItemRow row = itemRows().back();
  EXPECT_EQ(row.description, "تعديل");
  EXPECT_EQ(row.entryType, "income");
  EXPECT_EQ(row.amountUsd, 3);
  EXPECT_EQ(row.amountSyp, 4000);
  EXPECT_EQ(row.date, item.date);
  EXPECT_EQ(row.createdAt, item.createdAt);
  EXPECT_EQ(row.statementId, s.id);
  EXPECT_EQ(row.serverId, "srv");
  EXPECT_EQ(row.updatedAt, clock.now());
  EXPECT_EQ(outbox().back().operationType, "update");
  EXPECT_EQ(outbox().back().payloadJson, StatementModel::itemToJson(StatementModel::itemFromRow(row)));

  // A refused edit is checked by comparing the whole row, which also covers its update time.
  EXPECT_EQ(failureOf(editItem().call(StatementModel::itemFromRow(row), {.description = " "})),
            kDescriptionRequired.toStdString());
  EXPECT_EQ(itemRows().back(), row);
}

TEST_F(StatementRecordsTest, DeletesMarkOnlyTheirRowAndQueueTheIdAlone) {
  const Statement s = added();
  const StatementItem item = addedItem(s.id);
  await(deleteItem().call(item.id));
  // Deleting marks the row and leaves it in the table, which is why it can still be read here.
  EXPECT_TRUE(itemRows().back().isDeleted);
  EXPECT_EQ(outbox().back().entityTable, "statement_items");
  EXPECT_EQ(outbox().back().operationType, "delete");
  // A delete's payload carries the id and nothing else, unlike those of creates and updates.
  EXPECT_EQ(outbox().back().payloadJson, R"({"id":")" + item.id + R"("})");

  // A second item is needed because the first already carries the deleted flag, so it could not
  // show whether deleting the statement also marks its items.
  const StatementItem kept = addedItem(s.id);
  await(deleteStatement().call(s.id));
  EXPECT_TRUE(statementRows().back().isDeleted);
  EXPECT_FALSE(itemRows().back().isDeleted);  // the statement's items keep their flags
  EXPECT_EQ(itemRows().back().id, kept.id);
  EXPECT_EQ(outbox().back().entityTable, "statements");
  EXPECT_EQ(outbox().back().entityId, s.id);
  EXPECT_EQ(outbox().back().payloadJson, R"({"id":")" + s.id + R"("})");
}

TEST_F(StatementRecordsTest, ChangesOfRowsThatAreGoneFailAndQueueNothing) {
  const Statement s = added();
  const StatementItem item = addedItem(s.id);
  await(deleteItem().call(item.id));
  await(deleteStatement().call(s.id));
  // Counted after both deletes, whose own operations are already queued by then.
  const auto opsBefore = outbox().size();
  const std::string missing = MissingRecordException::text().toStdString();

  // The ghosts copy valid records and change only the id, so the lookup fails and not the
  // validation.
  Statement ghost = s;
  ghost.id = QStringLiteral("nope");
  StatementItem ghostItem = item;
  ghostItem.id = QStringLiteral("nope");
  EXPECT_EQ(failureOf(deleteStatement().call(s.id)), missing);  // already deleted
  EXPECT_EQ(failureOf(deleteStatement().call("nope")), missing);
  EXPECT_EQ(failureOf(deleteItem().call(item.id)), missing);
  EXPECT_EQ(failureOf(deleteItem().call("nope")), missing);
  EXPECT_EQ(failureOf(editStatement().call(ghost, std::nullopt, "", 5)), missing);
  EXPECT_EQ(failureOf(editItem().call(ghostItem, {.description = "x"})), missing);
  // Deleted rows are gone too: their edits write nothing.
  EXPECT_EQ(failureOf(editStatement().call(s, std::nullopt, "x", 5)), missing);
  EXPECT_EQ(failureOf(editItem().call(item, {.description = "x"})), missing);
  // The row of the deleted statement is still there to inspect, and the refused note did not reach
  // it.
  EXPECT_EQ(statementRows().back().notes, std::nullopt);
  EXPECT_EQ(itemRows().front().description, item.description);
  EXPECT_EQ(outbox().size(), opsBefore);
}

TEST_F(StatementRecordsTest, IsPushedFollowsTheServerIdAlsoOfADeletedRow) {
  const Statement s = added();
  EXPECT_FALSE(await(repository().isPushed(s.id)));
  // Set directly in the table, standing for a statement the server already knows.
  write([&s](Tx& tx) { tx.execute("UPDATE \"statements\" SET \"server_id\" = 'srv' WHERE \"id\" = ?", s.id); });
  EXPECT_TRUE(await(repository().isPushed(s.id)));
  await(deleteStatement().call(s.id));
  EXPECT_TRUE(await(repository().isPushed(s.id)));
  // An id that was never stored is simply not pushed; the call does not fail.
  EXPECT_FALSE(await(repository().isPushed("nope")));
}

}  // namespace
}  // namespace korvane::test
