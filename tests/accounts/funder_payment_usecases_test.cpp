// The funder payment use cases over a real database: what is stored, what is
// queued in the outbox, and what is refused with which message.

#include <gtest/gtest.h>

#include <QTest>
#include <QUuid>

#include <cmath>
#include <limits>

#include "accounts/accounts_fixture.h"
#include "core/database/missing_record_exception.h"
#include "features/payments/data/funder_payment_model.h"
#include "features/payments/domain/payment_validation_exception.h"

namespace korvane::test {
namespace {

// Runs adding, editing, deleting and watching of payments against a real database with a clock the
// tests control. Each successful change writes the payment row and one outbox entry together, and
// a refused or failed change leaves both as they were. Most tests therefore look at the two tables
// side by side, and compare payloads as exact text. Refusals are recognised by their message, such
// as this one for the amount.
const std::string kAmountRefused = "قيمة الدفعة يجب ان تكون أكبر من صفر";

class FunderPaymentUsecasesTest : public AccountsTest {
 protected:
  // Adds one payment and returns it as stored.
  FunderPayment added(double amount = 1500, AppCurrency currency = AppCurrency::usd,
                      const QString& note = QStringLiteral("دفعة")) {
    await(addPayment().call(
        {.amount = amount, .currency = currency, .date = noon, .note = note, .projectId = kProjectId}));
    return FunderPaymentModel::fromRow(paymentRows().back());
  }
};

TEST_F(FunderPaymentUsecasesTest, AddStoresTheRecordAndQueuesItsPayload) {
  await(addPayment().call({.amount = 1500,
                           .currency = AppCurrency::syp,
                           .date = noon,
                           .note = QStringLiteral("  دفعة أولى "),
                           .projectId = kProjectId}));
  // The note went in with spaces on both sides and has to come out trimmed, in the row and in the
  // payload alike.
  const auto rows = paymentRows();
  ASSERT_EQ(rows.size(), 1u);
  const FunderPaymentRow& row = rows[0];
  // Ids are made locally as random UUIDs, so a payment has its final id before any server has seen
  // it.
  EXPECT_EQ(QUuid::fromString(row.id).version(), QUuid::Random);
  EXPECT_EQ(row.projectId, kProjectId);
  EXPECT_EQ(row.amount, 1500);
  EXPECT_EQ(row.currency, "سوري");
  EXPECT_EQ(row.date, noon);
  EXPECT_EQ(row.note, "دفعة أولى");
  // The sync columns hold their starting values: no server id yet, not deleted, version 1.
  EXPECT_EQ(row.serverId, std::nullopt);
  EXPECT_FALSE(row.isDeleted);
  EXPECT_EQ(row.version, 1);
  EXPECT_EQ(row.createdAt, clock.now());
  EXPECT_EQ(row.updatedAt, clock.now());

  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].entityTable, "funder_payments");
  EXPECT_EQ(ops[0].entityId, row.id);
  EXPECT_EQ(ops[0].operationType, "create");
  EXPECT_EQ(ops[0].status, "pending");
  // The id is random, so the expected text is assembled around the one found in the row.
  EXPECT_EQ(ops[0].payloadJson, R"({"id":")" + row.id +
                                    R"(","project_id":"p1","amount":"1500.0000",)"
                                    R"("currency":"SYP","date":"2024-04-20T12:00:00.000","note":"دفعة أولى"})");
}

TEST_F(FunderPaymentUsecasesTest, AnAmountNotAboveZeroIsRefusedAndWritesNothing) {
  // NaN is the reason the rule has to be "is above zero" and not "is not zero or less": each
  // ordered comparison with NaN is false, so the second form would let it pass.
  const double refused[] = {0, -0.0, -5, -0.001, std::numeric_limits<double>::quiet_NaN()};
  for (double amount : refused) {
    auto add = addPayment().call({.amount = amount, .date = noon, .projectId = kProjectId});
    EXPECT_EQ(failureOf(add), kAmountRefused) << amount;
  }
  EXPECT_TRUE(paymentRows().empty());
  EXPECT_TRUE(outbox().empty());

  // The same rule on an edit, before anything is written.
  const FunderPayment stored = added(0.01);
  EXPECT_EQ(stored.amount, 0.01);
  for (double amount : refused) {
    EXPECT_EQ(failureOf(editPayment().call(stored, {.amount = amount, .date = noon})), kAmountRefused) << amount;
  }
  // The whole record is compared, so a refused edit has not changed the update time either.
  EXPECT_EQ(FunderPaymentModel::fromRow(paymentRows().at(0)), stored);
  // The single entry is the one from adding the payment.
  EXPECT_EQ(outbox().size(), 1u);
  EXPECT_EQ(QString::fromStdString(PaymentValidationException().what()), PaymentValidationException::text());
}

TEST_F(FunderPaymentUsecasesTest, ABlankNoteIsStoredAsNullAndSentAsJsonNull) {
  // A null string, an empty one, spaces, and a mix of space, tab and line break all count as no
  // note.
  for (const QString& note : {QString(), QStringLiteral(""), QStringLiteral("   "), QStringLiteral(" \t\n")}) {
    added(10, AppCurrency::usd, note);
    EXPECT_EQ(paymentRows().back().note, std::nullopt);
    // The note is the last key of the payload, so checking the end of the text is enough.
    EXPECT_TRUE(outbox().back().payloadJson.endsWith(R"("note":null})"));
  }
}

TEST_F(FunderPaymentUsecasesTest, EditKeepsProjectAndCreationTimeAndQueuesTheFullPayload) {
  const FunderPayment stored = added(100, AppCurrency::usd, QStringLiteral("قديمة"));
  // Two days later, so the kept creation time and the new update time cannot be confused.
  clock.set(clock.now().addDays(2));
  const QDateTime newDate(QDate(2024, 4, 25), QTime(12, 0));
  await(editPayment().call(
      stored, {.amount = 250.5, .currency = AppCurrency::syp, .date = newDate, .note = QStringLiteral("  ")}));

  const FunderPaymentRow row = paymentRows().at(0);
  EXPECT_EQ(row.id, stored.id);
  // The edit input names no project: it comes from the stored payment.
  EXPECT_EQ(row.projectId, kProjectId);
  EXPECT_EQ(row.amount, 250.5);
  EXPECT_EQ(row.currency, "سوري");
  EXPECT_EQ(row.date, newDate);
  EXPECT_EQ(row.note, std::nullopt);  // a removed note becomes NULL
  EXPECT_EQ(row.createdAt, stored.createdAt);
  EXPECT_EQ(row.updatedAt, clock.now());

  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1].operationType, "update");
  EXPECT_EQ(ops[1].entityId, stored.id);
  // An update sends the complete payment, including the unchanged project id, and not just the
  // fields that differ.
  EXPECT_EQ(ops[1].payloadJson, R"({"id":")" + stored.id +
                                    R"(","project_id":"p1","amount":"250.5000",)"
                                    R"("currency":"SYP","date":"2024-04-25T12:00:00.000","note":null})");
}

TEST_F(FunderPaymentUsecasesTest, AnEditInTheSameMomentStillMovesTheUpdateTimeOn) {
  // Stored times are whole seconds: a stored time of x.999 moved on by one
  // millisecond shows as the next second.
  clock.set(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0, 999)));
  FunderPayment stored = added();
  // Puts back the milliseconds that storing dropped. The edit then sees a previous time equal to
  // the clock, 09:00:00.999, and has to move on to 09:00:01.000. Without that step the stored
  // value would still be 09:00:00.
  stored.updatedAt = clock.now();
  await(editPayment().call(stored, {.amount = 5, .date = noon}));
  EXPECT_EQ(paymentRows().at(0).updatedAt, QDateTime(QDate(2024, 5, 1), QTime(9, 0, 1)));

  // A clock set back never moves it backwards either.
  clock.set(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
  const FunderPayment again = FunderPaymentModel::fromRow(paymentRows().at(0));
  await(editPayment().call(again, {.amount = 6, .date = noon}));
  // The time moves on from 09:00:01 by a millisecond, which storing drops again, so the value
  // reads the same.
  EXPECT_EQ(paymentRows().at(0).updatedAt, again.updatedAt);  // not the clock's earlier time
}

TEST_F(FunderPaymentUsecasesTest, DeleteFlagsTheRowAndQueuesTheIdAlone) {
  const FunderPayment stored = added();
  await(deletePayment().call(stored.id));
  const FunderPaymentRow row = paymentRows().at(0);
  EXPECT_TRUE(row.isDeleted);
  EXPECT_GT(row.updatedAt, stored.updatedAt);
  EXPECT_EQ(row.amount, stored.amount);  // nothing else changes

  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1].operationType, "delete");
  EXPECT_EQ(ops[1].entityTable, "funder_payments");
  // The row stays in the table as a flagged record, and the id is all the payload needs to name
  // it.
  EXPECT_EQ(ops[1].payloadJson, R"({"id":")" + stored.id + R"("})");
}

TEST_F(FunderPaymentUsecasesTest, AChangeOfARowThatIsGoneQueuesNothing) {
  const FunderPayment stored = added();
  await(deletePayment().call(stored.id));
  const std::string missing = MissingRecordException::text().toStdString();
  // Deleted meanwhile (here or by a sync): a second delete is refused.
  EXPECT_EQ(failureOf(deletePayment().call(stored.id)), missing);
  EXPECT_EQ(failureOf(deletePayment().call(QStringLiteral("nobody"))), missing);
  // A copy of a real payment with an unknown id, so the amount passes its check and only the
  // missing row can cause the refusal.
  FunderPayment ghost = stored;
  ghost.id = QStringLiteral("nobody");
  EXPECT_EQ(failureOf(editPayment().call(ghost, {.amount = 5, .date = noon})), missing);
  // One entry for adding and one for the first delete. The three refused calls added none.
  EXPECT_EQ(outbox().size(), 2u);
  // Deleting flags the row and does not remove it, so the table still holds one.
  EXPECT_EQ(paymentRows().size(), 1u);
}

TEST_F(FunderPaymentUsecasesTest, AFailedWriteLeavesNeitherRowNorOutboxEntry) {
  // A payment of a project that has no row: the reference refuses the insert.
  auto orphan = addPayment().call({.amount = 5, .date = noon, .projectId = QStringLiteral("no-project")});
  // The message comes from the database, so the test asks only that there is one.
  EXPECT_NE(failureOf(orphan), "");
  EXPECT_TRUE(paymentRows().empty());
  EXPECT_TRUE(outbox().empty());

  // The outbox refuses: the row written before it is rolled back too.
  const FunderPayment stored = added();
  // Has to come after the payment above is added, because adding needs a working outbox.
  refuseOutboxWrites();
  EXPECT_NE(failureOf(addPayment().call({.amount = 7, .date = noon, .projectId = kProjectId})), "");
  EXPECT_NE(failureOf(editPayment().call(stored, {.amount = 9, .date = noon})), "");
  EXPECT_NE(failureOf(deletePayment().call(stored.id)), "");
  const auto rows = paymentRows();
  ASSERT_EQ(rows.size(), 1u);
  // Covers all three failed calls: no second row, the old amount still in place and, with the next
  // check, no deleted flag.
  EXPECT_EQ(FunderPaymentModel::fromRow(rows[0]), stored);
  EXPECT_FALSE(rows[0].isDeleted);
  EXPECT_EQ(outbox().size(), 1u);
}

TEST_F(FunderPaymentUsecasesTest, WatchByProjectListsLivePaymentsNewestDateFirstAndFollowsChanges) {
  // Declared before the subscription, which is therefore destroyed first. The callback writes into
  // this list through a reference, so the list has to outlive it.
  std::vector<std::vector<double>> lists;  // the amounts of each emitted list
  Subscription subscription = payments().watchByProject(kProjectId).listen([&](const std::vector<FunderPayment>& v) {
    std::vector<double> amounts;
    for (const auto& p : v) amounts.push_back(p.amount);
    lists.push_back(amounts);
  });
  // The first list arrives through the event loop, even for a project without payments. Calling
  // back() before that would read from an empty vector.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lists.empty(); }));
  EXPECT_TRUE(lists.back().empty());

  // The amount equals the day, which makes the order readable. Added as 3, 9, 5, the payments give
  // 9, 5, 3 by date, which is neither the order of adding nor its reverse.
  for (int day : {3, 9, 5}) {
    await(addPayment().call(
        {.amount = double(day), .date = QDateTime(QDate(2024, 4, day), QTime(12, 0)), .projectId = kProjectId}));
  }
  // Several lists may be emitted along the way, so only the latest one is checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return lists.back().size() == 3; }));
  EXPECT_EQ(lists.back(), (std::vector<double>{9, 5, 3}));

  const auto rows = paymentRows();
  // Rows are in the order of adding, not by date, so index 2 is the payment added last.
  await(deletePayment().call(rows[2].id));  // the one of the 5th
  ASSERT_TRUE(QTest::qWaitFor([&] { return lists.back().size() == 2; }));
  EXPECT_EQ(lists.back(), (std::vector<double>{9, 3}));

  // Another project's payments are not in the list.
  await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p2")); }));
  await(addPayment().call({.amount = 77, .date = noon, .projectId = QStringLiteral("p2")}));
  // No new list is expected, so there is nothing to wait for. Running the event loop gives a wrong
  // one the chance to arrive before the check.
  pumpEvents();
  EXPECT_EQ(lists.back(), (std::vector<double>{9, 3}));
}

}  // namespace
}  // namespace korvane::test
