// The workshop payment use cases over a real database: the checks in order,
// the note cleaning, the payload, and edits that never move a payment.

#include <gtest/gtest.h>

#include "core/database/missing_record_exception.h"
#include "features/workshops/data/workshop_payment_model.h"
#include "features/workshops/domain/workshop_validation_exception.h"
#include "workshops/workshop_fixture.h"

namespace korvane::test {
namespace {

QDateTime noon(int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(12, 0)); }

// Every test starts with one workshop that was added through its use case, so the outbox may
// already hold operations when the test body begins.
class WorkshopPaymentUsecasesTest : public WorkshopTest {
 protected:
  void SetUp() override {
    WorkshopTest::SetUp();
    workshop = addedWorkshop("ورشة الحدادة");
  }
  // Builds an input that is valid apart from what the caller passes, so a refusal can only come
  // from the amount or the date.
  NewWorkshopPayment input(double amount, QDateTime date, std::optional<QString> note = std::nullopt) {
    return {.amount = amount,
            .currency = AppCurrency::usd,
            .date = std::move(date),
            .note = std::move(note),
            .projectId = kProject,
            .workshopId = workshop.id};
  }
  Workshop workshop;
};

TEST_F(WorkshopPaymentUsecasesTest, AmountThenDateAreCheckedAndNothingIsWrittenOnRefusal) {
  // Taken after SetUp, so that whatever adding the workshop queued is not counted below.
  const auto before = outbox().size();
  const QString amount = WorkshopValidationException::amountNotPositive();
  const QString date = WorkshopValidationException::dateOutOfRange();
  // An empty message marks a case that must be accepted, as failureOf() gives an empty text on
  // success. The first and last accepted dates are the exact ends of the range: midnight on 1
  // January 2020 and one second before 2101. NaN has to be refused too, although NaN <= 0 is
  // false, so a check written in that form would let it through.
  const struct {
    double amount;
    QDateTime date;
    QString message;
  } cases[] = {
      {0, noon(2024, 1, 1), amount},
      {-5, noon(2024, 1, 1), amount},
      {std::nan(""), noon(2024, 1, 1), amount},
      {0, noon(2019, 6, 1), amount},  // both wrong: the amount speaks first
      {10, noon(2019, 12, 31), date},
      {10, noon(2101, 1, 1), date},
      {10, QDateTime(), date},
      {0.01, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), ""},
      {1e9, QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59)), ""},
  };
  int accepted = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(QString::fromStdString(failureOf(addPayment().call(input(c.amount, c.date)))), c.message)
        << c.amount << " " << c.date.toString().toStdString();
    if (c.message.isEmpty()) ++accepted;
  }
  // Two of the nine cases are accepted, so there are two rows and two new operations; a refused
  // case adds neither.
  EXPECT_EQ(rows<WorkshopPaymentRow>().size(), std::size_t(accepted));
  EXPECT_EQ(outbox().size(), before + accepted);

  const WorkshopPayment stored = WorkshopPaymentModel::fromRow(rows<WorkshopPaymentRow>().at(0));
  // The same refused inputs go through the edit of a stored payment and must give the same
  // messages, again without queuing anything.
  for (const auto& c : cases) {
    if (c.message.isEmpty()) continue;
    EXPECT_EQ(QString::fromStdString(failureOf(
                  editPayment().call(stored, {.amount = c.amount, .currency = AppCurrency::syp, .date = c.date}))),
              c.message);
  }
  EXPECT_EQ(outbox().size(), before + accepted);
}

TEST_F(WorkshopPaymentUsecasesTest, NotesAreTrimmedAndABlankNoteIsNull) {
  const struct {
    std::optional<QString> note;
    std::optional<QString> stored;
  } cases[] = {
      {std::nullopt, std::nullopt}, {QString(), std::nullopt},      {"   ", std::nullopt},
      {"\t\n", std::nullopt},       {"  دفعة أولى  ", "دفعة أولى"},
  };
  for (const auto& c : cases) {
    await(addPayment().call(input(100, noon(2024, 2, 1), c.note)));
    EXPECT_EQ(rows<WorkshopPaymentRow>().back().note, c.stored);
    // The row and the payload are checked separately, because cleaning the note for only one of
    // them would let the server and the device disagree.
    const QJsonValue sent = payloadOf(outbox().back()).value("note");
    if (c.stored) {
      EXPECT_EQ(sent.toString(), *c.stored);
    } else {
      // A missing key would be undefined and fail here, so this also shows that the note is sent
      // as an explicit null.
      EXPECT_TRUE(sent.isNull());
    }
  }
}

// One save writes the currency in two forms: "سوري" in the row and "SYP" in the payload. The
// amount likewise is the number 2.5 in the row and the text "2.5000" in the payload.
TEST_F(WorkshopPaymentUsecasesTest, ThePayloadSendsTheWireCodeWhileTheRowKeepsTheLabel) {
  NewWorkshopPayment in = input(2.5, noon(2024, 3, 7), QStringLiteral("سلفة"));
  in.currency = AppCurrency::syp;
  await(addPayment().call(in));
  const WorkshopPaymentRow row = rows<WorkshopPaymentRow>().at(0);
  EXPECT_EQ(row.currency, "سوري");
  EXPECT_EQ(row.amount, 2.5);
  EXPECT_EQ(row.workshopId, workshop.id);
  EXPECT_EQ(row.projectId, kProject);
  // The creation time comes from the clock, not from the payment's own date in March.
  EXPECT_EQ(row.createdAt, clock.now());
  const auto op = outbox().back();
  EXPECT_EQ(op.entityTable, "workshop_payments");
  EXPECT_EQ(op.operationType, "create");
  // The ids are generated, so the expected text is put together from the stored row and the
  // workshop.
  EXPECT_EQ(op.payloadJson, R"({"id":")" + row.id + R"(","workshop_id":")" + workshop.id +
                                R"(","project_id":"p1","amount":"2.5000","currency":"SYP",)"
                                R"("date":"2024-03-07T12:00:00.000","note":"سلفة"})");
}

TEST_F(WorkshopPaymentUsecasesTest, AnEditNeverMovesThePaymentNorTouchesSyncColumns) {
  const Workshop other = addedWorkshop("ورشة الدهان");
  const WorkshopPayment stored = addedPayment(workshop.id, 100, AppCurrency::usd, QStringLiteral("ملاحظة"));
  // Makes the payment look as if it had been pushed, with values an edit could lose by writing
  // defaults over them.
  await(db().run(
      [](Tx& tx) { tx.execute("UPDATE \"workshop_payments\" SET \"server_id\" = 'srv-9', \"version\" = 3"); }));
  WorkshopPayment moved = stored;
  moved.workshopId = other.id;  // a stale or tampered record must not move the row
  moved.projectId = QStringLiteral("p-elsewhere");
  moved.createdAt = noon(2030, 1, 1);
  // The clock now reads 08:00 while the row was stored at 09:00. The edit must still not give the
  // row an earlier update time.
  clock.set(clock.now().addSecs(-3600));  // the clock went back

  await(editPayment().call(
      moved, {.amount = 75, .currency = AppCurrency::syp, .date = noon(2024, 4, 1), .note = QStringLiteral("  ")}));
  const WorkshopPaymentRow row = rows<WorkshopPaymentRow>().at(0);
  EXPECT_EQ(row.workshopId, workshop.id);
  EXPECT_EQ(row.projectId, kProject);
  EXPECT_EQ(row.createdAt, stored.createdAt);
  EXPECT_EQ(row.serverId, QStringLiteral("srv-9"));
  EXPECT_EQ(row.version, 3);
  EXPECT_FALSE(row.isDeleted);
  EXPECT_EQ(row.amount, 75);
  EXPECT_EQ(row.currency, "سوري");
  EXPECT_EQ(row.date, noon(2024, 4, 1));
  // The blank note of the edit is cleaned to null and removes the earlier text; it does not mean
  // "keep the old note".
  EXPECT_EQ(row.note, std::nullopt);
  EXPECT_GE(row.updatedAt, stored.updatedAt);  // moved on by a millisecond; whole seconds are stored

  const auto op = outbox().back();
  EXPECT_EQ(op.operationType, "update");
  EXPECT_EQ(payloadOf(op).value("amount").toString(), "75.0000");
  EXPECT_TRUE(payloadOf(op).value("note").isNull());
}

// A delete only marks the row: getById() no longer finds it, but the table still has it. The
// payload of a delete is the id alone.
TEST_F(WorkshopPaymentUsecasesTest, DeleteHidesThePaymentAndADeleteOfAGoneRowFails) {
  const WorkshopPayment stored = addedPayment(workshop.id, 100);
  EXPECT_EQ(await(payments().getById(stored.id)), stored);
  await(deletePayment().call(stored.id));
  EXPECT_EQ(await(payments().getById(stored.id)), std::nullopt);
  EXPECT_TRUE(rows<WorkshopPaymentRow>().at(0).isDeleted);
  const auto op = outbox().back();
  EXPECT_EQ(op.operationType, "delete");
  EXPECT_EQ(op.payloadJson, R"({"id":")" + stored.id + R"("})");

  // From here on nothing may be queued. The four calls cover a second delete, an unknown id, an
  // edit of an unknown payment and an edit of a deleted one.
  const auto before = outbox().size();
  const std::string missing = MissingRecordException::text().toStdString();
  EXPECT_EQ(failureOf(deletePayment().call(stored.id)), missing);
  EXPECT_EQ(failureOf(deletePayment().call("no-such-payment")), missing);
  WorkshopPayment ghost = stored;
  ghost.id = QStringLiteral("no-such-payment");
  // The amount and the date are valid, so the failure can only come from the missing row.
  EXPECT_EQ(failureOf(editPayment().call(ghost, {.amount = 1, .date = noon(2024, 1, 1)})), missing);
  EXPECT_EQ(failureOf(editPayment().call(stored, {.amount = 1, .date = noon(2024, 1, 1)})), missing);
  // The edit of the deleted payment asked for 1; the row keeps 100.
  EXPECT_EQ(rows<WorkshopPaymentRow>().at(0).amount, 100);
  EXPECT_EQ(outbox().size(), before);
}

}  // namespace
}  // namespace korvane::test
