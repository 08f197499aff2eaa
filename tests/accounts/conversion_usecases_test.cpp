// The conversion use cases over a real database: what is stored, what is
// queued in the outbox, and what is refused.

#include <gtest/gtest.h>

#include <QTest>
#include <QUuid>

#include <limits>

#include "accounts/accounts_fixture.h"
#include "core/database/missing_record_exception.h"
#include "features/conversions/data/conversion_model.h"

namespace korvane::test {
namespace {

// Runs add, edit and delete and compares both halves of a write, the row in the table and the
// entry in the outbox. A successful call changes one row and queues one operation; a refused or
// failed call must leave both as they were. Deleting sets a flag, so the raw table still holds the
// record while the watched list and later calls treat it as gone. The helpers return records
// mapped back from the table, so comparisons start from what was really stored.
const std::string kRefused = "يرجى إدخال قيم صحيحة";

class ConversionUsecasesTest : public AccountsTest {
 protected:
  // Goes through the use case, so each call also leaves one "create" entry in the outbox that the
  // tests have to count. The defaults agree with each other: 100 × 15000 = 1500000.
  Conversion added(ConversionType type = ConversionType::sellUsd, double usd = 100, double syp = 1500000,
                   double rate = 15000) {
    await(addConversion().call(
        {.amountSyp = syp, .amountUsd = usd, .date = noon, .projectId = kProjectId, .rate = rate, .type = type}));
    return ConversionModel::fromRow(conversionRows().back());
  }
  // A conversion pulled from the server: it carries a note, which this
  // application never enters.
  Conversion pulledWithNote() {
    const QDateTime t(QDate(2024, 4, 1), QTime(10, 0));
    // Written straight to the table, past the use case, so nothing is queued and a later edit
    // makes the first outbox entry.
    await(db().transaction([t](Tx& tx) {
      tx.insert(ConversionsTableCompanion::insert({.id = "cv-srv",
                                                   .projectId = kProjectId,
                                                   .type = "buy_usd",
                                                   .amountUsd = 10.0,
                                                   .amountSyp = 130000.0,
                                                   .rate = 13000.0,
                                                   .date = t,
                                                   .note = QStringLiteral("من جهاز آخر"),
                                                   .createdAt = t,
                                                   .updatedAt = t}));
    }));
    return ConversionModel::fromRow(conversionRows().back());
  }
};

TEST_F(ConversionUsecasesTest, AddStoresTheRecordWithoutNoteAndQueuesItsPayload) {
  await(addConversion().call({.amountSyp = 1500000,
                              .amountUsd = 100,
                              .date = noon,
                              .projectId = kProjectId,
                              .rate = 15000,
                              .type = ConversionType::buyUsd}));
  const auto rows = conversionRows();
  ASSERT_EQ(rows.size(), 1u);
  const ConversionRow& row = rows[0];
  // The id is made during the add and is random, which is why the expected payload below is put
  // together from the stored one.
  EXPECT_EQ(QUuid::fromString(row.id).version(), QUuid::Random);
  EXPECT_EQ(row.projectId, kProjectId);
  EXPECT_EQ(row.type, "buy_usd");
  EXPECT_EQ(row.amountUsd, 100);
  EXPECT_EQ(row.amountSyp, 1500000);
  EXPECT_EQ(row.rate, 15000);
  EXPECT_EQ(row.date, noon);
  EXPECT_EQ(row.note, std::nullopt);
  EXPECT_EQ(row.serverId, std::nullopt);
  // Neither the server id nor the version comes from the input: a new row has no server id and
  // starts at version 1.
  EXPECT_EQ(row.version, 1);
  EXPECT_EQ(row.createdAt, clock.now());
  EXPECT_EQ(row.updatedAt, clock.now());

  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].entityTable, "conversions");
  EXPECT_EQ(ops[0].entityId, row.id);
  EXPECT_EQ(ops[0].operationType, "create");
  EXPECT_EQ(ops[0].payloadJson, R"({"id":")" + row.id +
                                    R"(","project_id":"p1","type":"buy_usd","amount_usd":"100.0000",)"
                                    R"("amount_syp":"1500000.0000","rate":"15000.0000",)"
                                    R"("date":"2024-04-20T12:00:00.000","note":null})");
}

TEST_F(ConversionUsecasesTest, ARateOrAmountNotAboveZeroIsRefusedAndWritesNothing) {
  // NaN compares false with everything, so a check written as "at or below zero" would let it
  // through; it has to be refused as not above zero.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The order is rate, dollars, pounds. Each of the three is tried as zero, negative and NaN while
  // the others are valid, so no check can hide behind another.
  const struct {
    double rate, usd, syp;
  } cases[] = {{0, 100, 1500000}, {-1, 100, 1500000},  {15000, 0, 1500000}, {15000, -100, 1500000}, {15000, 100, 0},
               {15000, 100, -5},  {nan, 100, 1500000}, {15000, nan, 1},     {15000, 100, nan},      {0, 0, 0}};
  for (const auto& c : cases) {
    auto add = addConversion().call(
        {.amountSyp = c.syp, .amountUsd = c.usd, .date = noon, .projectId = kProjectId, .rate = c.rate});
    EXPECT_EQ(failureOf(add), kRefused) << c.rate << " " << c.usd << " " << c.syp;
  }
  EXPECT_TRUE(conversionRows().empty());
  EXPECT_TRUE(outbox().empty());

  // Added after the empty checks, so its one outbox entry is all that may be there once the
  // refused edits are done.
  const Conversion stored = added();
  for (const auto& c : cases) {
    auto edit = editConversion().call(stored, {.amountSyp = c.syp, .amountUsd = c.usd, .date = noon, .rate = c.rate});
    EXPECT_EQ(failureOf(edit), kRefused) << c.rate << " " << c.usd << " " << c.syp;
  }
  // The whole record is compared, so a refused edit may not even move the update time.
  EXPECT_EQ(ConversionModel::fromRow(conversionRows().at(0)), stored);
  EXPECT_EQ(outbox().size(), 1u);

  // The three numbers are not checked against each other.
  added(ConversionType::buyUsd, 1, 999, 5);
  EXPECT_EQ(conversionRows().size(), 2u);
}

TEST_F(ConversionUsecasesTest, EditKeepsTheStoredNoteProjectAndCreationTime) {
  const Conversion stored = pulledWithNote();
  // A day later, so that the new update time differs from the one a call at the start would give.
  clock.set(clock.now().addDays(1));
  const QDateTime newDate(QDate(2024, 4, 28), QTime(12, 0));
  // The input has no place for a note or a project here; both must come from the stored record
  // passed first.
  await(editConversion().call(
      stored, {.amountSyp = 260000, .amountUsd = 20, .date = newDate, .rate = 13000, .type = ConversionType::sellUsd}));
  const ConversionRow row = conversionRows().at(0);
  EXPECT_EQ(row.type, "sell_usd");
  EXPECT_EQ(row.amountUsd, 20);
  EXPECT_EQ(row.amountSyp, 260000);
  EXPECT_EQ(row.rate, 13000);
  EXPECT_EQ(row.date, newDate);
  EXPECT_EQ(row.note, "من جهاز آخر");
  EXPECT_EQ(row.projectId, kProjectId);
  EXPECT_EQ(row.createdAt, stored.createdAt);
  EXPECT_EQ(row.updatedAt, clock.now());

  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].operationType, "update");
  // The payload describes the full record, so the note has to be in it even though the edit did
  // not touch it.
  EXPECT_EQ(ops[0].payloadJson, QStringLiteral(R"({"id":"cv-srv","project_id":"p1","type":"sell_usd",)"
                                               R"("amount_usd":"20.0000","amount_syp":"260000.0000",)"
                                               R"("rate":"13000.0000","date":"2024-04-28T12:00:00.000",)"
                                               R"("note":"من جهاز آخر"})"));
}

TEST_F(ConversionUsecasesTest, AnEditInTheSameMillisecondGetsTheNextMillisecond) {
  // The last millisecond of a second is chosen because times are stored in whole seconds: one more
  // millisecond crosses into the next second and becomes visible in the row.
  clock.set(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0, 999)));
  Conversion stored = added();
  // The record read back has lost its .999, so it is put back to make the last update equal to the
  // clock. The edit then has to go one past it: 9:00:00.999 + 1 ms = 9:00:01.
  stored.updatedAt = clock.now();
  await(editConversion().call(stored, {.amountSyp = 1, .amountUsd = 1, .date = noon, .rate = 1}));
  // Stored as whole seconds: x.999 plus one millisecond is the next second.
  EXPECT_EQ(conversionRows().at(0).updatedAt, QDateTime(QDate(2024, 5, 1), QTime(9, 0, 1)));
}

TEST_F(ConversionUsecasesTest, DeleteFlagsTheRowQueuesTheIdAndLeavesTheList) {
  const Conversion first = added(ConversionType::sellUsd);
  const Conversion second = added(ConversionType::buyUsd);

  // Declared before the subscription, so it outlives the callback that appends to it. Each
  // emission adds one list of ids.
  std::vector<std::vector<QString>> lists;
  Subscription subscription = conversions().watchByProject(kProjectId).listen([&](const std::vector<Conversion>& v) {
    std::vector<QString> ids;
    for (const auto& c : v) ids.push_back(c.id);
    lists.push_back(ids);
  });
  // Waits for the first list before deleting, so that the shrinking from two to one is really
  // observed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lists.empty(); }));
  EXPECT_EQ(lists.back().size(), 2u);

  await(deleteConversion().call(first.id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return lists.back().size() == 1; }));
  EXPECT_EQ(lists.back(), (std::vector<QString>{second.id}));
  // The first row is still there and merely flagged.
  EXPECT_TRUE(conversionRows().at(0).isDeleted);

  const auto ops = outbox();
  // Two adds come first, so the delete is the third entry. Its payload holds the id and nothing
  // else.
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[2].operationType, "delete");
  EXPECT_EQ(ops[2].entityTable, "conversions");
  EXPECT_EQ(ops[2].payloadJson, R"({"id":")" + first.id + R"("})");

  const std::string missing = MissingRecordException::text().toStdString();
  // A flagged row counts as missing, so a second delete fails just like the edit of an id that
  // never existed, and neither queues anything.
  EXPECT_EQ(failureOf(deleteConversion().call(first.id)), missing);
  Conversion ghost = first;
  ghost.id = QStringLiteral("nobody");
  EXPECT_EQ(failureOf(editConversion().call(ghost, {.amountSyp = 1, .amountUsd = 1, .date = noon, .rate = 1})),
            missing);
  EXPECT_EQ(outbox().size(), 3u);
}

TEST_F(ConversionUsecasesTest, WatchByProjectIsNewestDateFirst) {
  // The days are added as 2, 12, 7, so neither the order of insertion nor its reverse could pass
  // for newest first, 12, 7, 2. The dollar amount repeats the day to identify the row.
  for (int day : {2, 12, 7}) {
    await(addConversion().call({.amountSyp = 1,
                                .amountUsd = double(day),
                                .date = QDateTime(QDate(2024, 4, day), QTime(12, 0)),
                                .projectId = kProjectId,
                                .rate = 1}));
  }
  std::vector<double> amounts;
  Subscription subscription = conversions().watchByProject(kProjectId).listen([&](const std::vector<Conversion>& v) {
    // An emission carries the full list, so the earlier one is thrown away rather than added to.
    amounts.clear();
    for (const auto& c : v) amounts.push_back(c.amountUsd);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return amounts.size() == 3; }));
  EXPECT_EQ(amounts, (std::vector<double>{12, 7, 2}));
}

TEST_F(ConversionUsecasesTest, AFailedWriteLeavesNeitherRowNorOutboxEntry) {
  // Must come before the trigger is set, since this add needs its own outbox entry to succeed.
  const Conversion stored = added();
  refuseOutboxWrites();
  // The text of the error comes from the database, so it is enough that there is one.
  EXPECT_NE(failureOf(addConversion().call(
                {.amountSyp = 1, .amountUsd = 1, .date = noon, .projectId = kProjectId, .rate = 1})),
            "");
  EXPECT_NE(failureOf(editConversion().call(stored, {.amountSyp = 2, .amountUsd = 2, .date = noon, .rate = 1})), "");
  EXPECT_NE(failureOf(deleteConversion().call(stored.id)), "");
  const auto rows = conversionRows();
  ASSERT_EQ(rows.size(), 1u);
  // The edit tried 2 dollars and 2 pounds; finding the original amounts shows that the row's
  // change was rolled back along with the refused outbox entry.
  EXPECT_EQ(ConversionModel::fromRow(rows[0]), stored);
  EXPECT_EQ(outbox().size(), 1u);
}

}  // namespace
}  // namespace korvane::test
