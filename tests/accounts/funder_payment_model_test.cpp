// The mappings of a funder payment: row to record, record to the partial rows
// of an insert and an update, and record to the outbox payload text.

#include "features/payments/data/funder_payment_model.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks the mappings of a funder payment on plain values, without a database. One fully filled
// row is the starting point: it is turned into a record, and the tests change single fields of
// that record before mapping it on to a partial row or to payload text. The row uses a different
// value for each date, so two mixed-up columns would show.
FunderPaymentRow storedRow() {
  FunderPaymentRow row;
  row.id = "fp1";
  row.serverId = "srv-3";
  row.projectId = "p1";
  row.amount = 1500;
  row.currency = "سوري";
  row.date = QDateTime(QDate(2024, 4, 20), QTime(12, 0));
  row.note = "دفعة أولى";
  row.createdAt = QDateTime(QDate(2024, 4, 21), QTime(8, 0));
  row.updatedAt = QDateTime(QDate(2024, 4, 22), QTime(8, 0));
  row.isDeleted = false;
  row.version = 3;
  return row;
}

TEST(FunderPaymentModel, FromRowTakesEveryField) {
  const FunderPayment p = FunderPaymentModel::fromRow(storedRow());
  // Compares the whole record at once. The server id, the deleted flag and the version of the row
  // have no counterpart in it.
  EXPECT_EQ(p, (FunderPayment{.id = "fp1",
                              .projectId = "p1",
                              .amount = 1500,
                              .currency = AppCurrency::syp,
                              .date = storedRow().date,
                              .note = QStringLiteral("دفعة أولى"),
                              .createdAt = storedRow().createdAt,
                              .updatedAt = storedRow().updatedAt}));
}

// The match is exact, and anything else falls back to dollars. That includes the wire code SYP, an
// empty text and the right label with a leading space.
TEST(FunderPaymentModel, OnlyTheTwoStoredLabelsNameACurrency) {
  const struct {
    const char* label;
    AppCurrency expected;
  } cases[] = {{"دولار", AppCurrency::usd}, {"سوري", AppCurrency::syp}, {"SYP", AppCurrency::usd},
               {"USD", AppCurrency::usd},   {"", AppCurrency::usd},     {" سوري", AppCurrency::usd}};
  for (const auto& c : cases) {
    FunderPaymentRow row = storedRow();
    row.currency = QString::fromUtf8(c.label);
    EXPECT_EQ(FunderPaymentModel::fromRow(row).currency, c.expected) << c.label;
  }
}

TEST(FunderPaymentModel, InsertCompanionWritesTheRecordAndLeavesSyncColumnsToDefaults) {
  FunderPayment p = FunderPaymentModel::fromRow(storedRow());
  p.note.reset();
  const FunderPaymentsTableCompanion c = FunderPaymentModel::toInsertCompanion(p);
  // An absent column is left out of the statement, which differs from a present one holding NULL.
  // These three are therefore filled by the table's defaults.
  EXPECT_FALSE(c.serverId.isPresent());
  EXPECT_FALSE(c.isDeleted.isPresent());
  EXPECT_FALSE(c.version.isPresent());
  EXPECT_EQ(c.id.value(), "fp1");
  EXPECT_EQ(c.projectId.value(), "p1");
  EXPECT_EQ(c.amount.value(), 1500);
  EXPECT_EQ(c.currency.value(), "سوري");
  EXPECT_EQ(c.date.value(), p.date);
  EXPECT_TRUE(c.note.isNull());  // present, so the column gets NULL
  EXPECT_EQ(c.createdAt.value(), p.createdAt);
  EXPECT_EQ(c.updatedAt.value(), p.updatedAt);
}

TEST(FunderPaymentModel, UpdateCompanionNeverMovesThePaymentOrTouchesSyncColumns) {
  const FunderPayment p = FunderPaymentModel::fromRow(storedRow());
  const FunderPaymentsTableCompanion c = FunderPaymentModel::toUpdateCompanion(p);
  // The project and the creation time belong to the insert alone. Leaving them absent means that
  // an edit cannot overwrite them, whatever the record holds.
  for (bool absent : {!c.serverId.isPresent(), !c.projectId.isPresent(), !c.createdAt.isPresent(),
                      !c.isDeleted.isPresent(), !c.version.isPresent()}) {
    EXPECT_TRUE(absent);
  }
  // The note is present even when it has no value. If it were absent, a note removed by the person
  // would stay in the database.
  for (bool present : {c.id.isPresent(), c.amount.isPresent(), c.currency.isPresent(), c.date.isPresent(),
                       c.note.isPresent(), c.updatedAt.isPresent()}) {
    EXPECT_TRUE(present);
  }
  FunderPayment withoutNote = p;
  withoutNote.note.reset();
  EXPECT_TRUE(FunderPaymentModel::toUpdateCompanion(withoutNote).note.isNull());  // a removed note becomes NULL
}

TEST(FunderPaymentModel, PayloadKeysInOrderWithFourDecimalAmountAndWireCode) {
  FunderPayment p = FunderPaymentModel::fromRow(storedRow());
  // The text is compared as a whole, so key order counts. The amount is a string with four
  // decimals, and the currency is the code SYP rather than the Arabic label stored in the row.
  EXPECT_EQ(FunderPaymentModel::toJson(p),
            QStringLiteral(R"({"id":"fp1","project_id":"p1","amount":"1500.0000","currency":"SYP",)"
                           R"("date":"2024-04-20T12:00:00.000","note":"دفعة أولى"})"));

  p.currency = AppCurrency::usd;
  p.amount = 0.01;
  // Single-digit parts and milliseconds show the padding: 3, 4, 5 and 678 become 03:04:05.678.
  p.date = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 678));
  p.note.reset();
  EXPECT_EQ(FunderPaymentModel::toJson(p),
            QStringLiteral(R"({"id":"fp1","project_id":"p1","amount":"0.0100","currency":"USD",)"
                           R"("date":"2024-01-02T03:04:05.678","note":null})"));

  p.amount = 1234567.123456;  // no grouping, rounded to four decimals
  p.note = QStringLiteral("قال \"تم\"\\");
  // The fifth decimal of 1234567.123456 is a 5 followed by a 6, so .1234 rounds up to .1235. The
  // quotes and the backslash in the note are each escaped with a backslash, while the Arabic
  // letters stay as they are.
  EXPECT_EQ(FunderPaymentModel::toJson(p),
            QStringLiteral(R"({"id":"fp1","project_id":"p1","amount":"1234567.1235","currency":"USD",)"
                           R"("date":"2024-01-02T03:04:05.678","note":"قال \"تم\"\\"})"));
}

TEST(FunderPaymentModel, PayloadDateIsLocalTimeWithoutZone) {
  FunderPayment p = FunderPaymentModel::fromRow(storedRow());
  // Converting to UTC keeps the moment but changes the clock reading wherever local time differs
  // from UTC. The payload has to convert back, because it carries no zone that would tell a reader
  // which one was meant.
  p.date = QDateTime(QDate(2024, 4, 20), QTime(12, 0), Qt::LocalTime).toUTC();
  EXPECT_TRUE(FunderPaymentModel::toJson(p).contains(R"("date":"2024-04-20T12:00:00.000")"));
}

}  // namespace
}  // namespace korvane
