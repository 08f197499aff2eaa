// Supplier payments against a database file: the amount rule, any date, the
// invoice id that the application never sets but keeps, and the outbox rows.

#include <gtest/gtest.h>

#include <cmath>

#include "suppliers/supplier_fixture.h"

namespace korvane::test {
namespace {

class SupplierPaymentTest : public SupplierTest {};

TEST_F(SupplierPaymentTest, OnlyTheAmountIsCheckedAndAnyDateIsStored) {
  const Supplier s = addedSupplier("مورد");
  const QString refused = QStringLiteral("قيمة الدفعة يجب ان تكون أكبر من صفر");
  // NaN must be refused although it is neither below nor equal to zero, so a plain "amount <= 0"
  // check would let it through. The dates in 2019 and 2101 lie outside the range that invoices
  // accept, and payments take them. A zero amount in 2019 is still refused for its amount.
  const struct {
    double amount;
    QDateTime date;
    QString refusal;
  } cases[] = {
      {0, noon(2024, 1, 1), refused}, {-5, noon(2024, 1, 1), refused}, {std::nan(""), noon(2024, 1, 1), refused},
      {0, noon(2019, 1, 1), refused}, {10, noon(2019, 12, 31), ""},    {10, noon(2101, 1, 1), ""},
      {0.01, noon(2024, 1, 1), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    // The cases share one database and earlier payments stay in it, so each case compares with the
    // counts just before it.
    const auto before = rows<SupplierPaymentRow>().size();
    const auto outboxBefore = outbox().size();
    EXPECT_EQ(refusalOf(addPayment().call({.amount = c.amount,
                                           .currency = AppCurrency::usd,
                                           .date = c.date,
                                           .projectId = kProject,
                                           .supplierId = s.id})),
              c.refusal);
    // An accepted payment adds one row and one outbox operation; a refused one adds neither.
    const auto added = c.refusal.isEmpty() ? 1u : 0u;
    EXPECT_EQ(rows<SupplierPaymentRow>().size(), before + added);
    EXPECT_EQ(outbox().size(), outboxBefore + added);
    if (added) {
      EXPECT_EQ(rows<SupplierPaymentRow>().back().date, c.date);
    }
  }
}

TEST_F(SupplierPaymentTest, AnAddedPaymentHasNoInvoiceAndItsPayloadSaysNull) {
  const Supplier s = addedSupplier("مورد");
  // The note is three spaces, which trim to nothing and are stored as NULL, not as an empty text.
  await(addPayment().call({.amount = 2.5,
                           .currency = AppCurrency::syp,
                           .date = noon(2024, 4, 12),
                           .note = QString("   "),
                           .projectId = kProject,
                           .supplierId = s.id}));
  const SupplierPaymentRow stored = rows<SupplierPaymentRow>().back();
  EXPECT_EQ(stored.invoiceId, std::nullopt);
  EXPECT_EQ(stored.note, std::nullopt);
  // The row keeps the Arabic label, while the payload below carries the code "SYP".
  EXPECT_EQ(stored.currency, "سوري");
  const auto op = outbox().back();
  EXPECT_EQ(op.entityTable, "supplier_payments");
  EXPECT_EQ(op.operationType, "create");
  // Both ids are made when the records are added, so the expected text is put together around
  // them.
  EXPECT_EQ(op.payloadJson, QString(R"({"id":")" + stored.id + R"(","supplier_id":")" + s.id +
                                    R"(","project_id":"p1","invoice_id":null,"amount":"2.5000","currency":"SYP",)"
                                    R"("date":"2024-04-12T12:00:00.000","note":null})"));
}

// A payment written by another device with an invoice id keeps it through
// edits; an edit changes amount, currency, date and note only.
TEST_F(SupplierPaymentTest, EditsKeepSupplierProjectInvoiceAndCreation) {
  const Supplier s = addedSupplier("مورد");
  const Invoice invoice = addedInvoice(s.id);
  const SupplierPayment added = addedPayment(s.id, 100);
  // Writes past the use cases, so nothing enters the outbox. There is no WHERE because the table
  // holds a single payment.
  await(db().run([&](Tx& tx) {
    tx.execute("UPDATE \"supplier_payments\" SET \"invoice_id\" = ?, \"server_id\" = 'srv', \"version\" = 3",
               invoice.id);
  }));
  // Read again because the record in added was taken before the invoice id was set.
  SupplierPayment stored = await(payments().getById(added.id)).value();
  // The second edit starts from the result of the first, so an invoice id lost on the way would
  // show by the second round.
  for (const double amount : {250.0, 300.0}) {
    await(editPayment().call(
        stored, {.amount = amount, .currency = AppCurrency::syp, .date = noon(2019, 2, 3), .note = QString(" مقدم ")}));
    stored = await(payments().getById(added.id)).value();
  }
  const SupplierPaymentRow row = rows<SupplierPaymentRow>().back();
  EXPECT_EQ(row.invoiceId, invoice.id);
  EXPECT_EQ(row.supplierId, s.id);
  EXPECT_EQ(row.projectId, kProject);
  EXPECT_EQ(row.createdAt, added.createdAt);
  // A local edit leaves the server id and the version as they were; the version stays 3 and is not
  // counted up.
  EXPECT_EQ(row.serverId, QString("srv"));
  EXPECT_EQ(row.version, 3);
  EXPECT_EQ(row.amount, 300);
  EXPECT_EQ(row.note, QString("مقدم"));
  // The update itself leaves the invoice column out, but the payload has to name the invoice, so
  // the id must travel in the edited record.
  EXPECT_EQ(payloadOf(outbox().back()).value("invoice_id").toString(), invoice.id);

  EXPECT_EQ(
      refusalOf(editPayment().call(stored, {.amount = 0, .currency = AppCurrency::usd, .date = noon(2024, 1, 1)})),
      QStringLiteral("قيمة الدفعة يجب ان تكون أكبر من صفر"));
  // The refused edit left the amount of the second round in place.
  EXPECT_EQ(rows<SupplierPaymentRow>().back().amount, 300);
}

TEST_F(SupplierPaymentTest, DeletedAndMissingPaymentsAreGoneForReadsEditsAndDeletes) {
  const SupplierPayment p = addedPayment(addedSupplier("مورد").id, 40);
  await(deletePayment().call(p.id));
  const auto op = outbox().back();
  EXPECT_EQ(op.operationType, "delete");
  // A delete's payload holds the id and nothing more.
  EXPECT_EQ(op.payloadJson, QString(R"({"id":")" + p.id + R"("})"));
  EXPECT_EQ(await(payments().getById(p.id)), std::nullopt);
  // Counted after the first delete, so its own operation is included and the two refusals below
  // must add none.
  const auto outboxBefore = outbox().size();
  EXPECT_EQ(refusalOf(deletePayment().call(p.id)), MissingRecordException::text());
  // The id matches no row, and the amount of 5 passes the amount rule, so the failure can only be
  // the missing record.
  SupplierPayment ghost = p;
  ghost.id = QStringLiteral("missing");
  EXPECT_EQ(refusalOf(editPayment().call(ghost, {.amount = 5, .date = noon(2024, 1, 1)})),
            MissingRecordException::text());
  EXPECT_EQ(outbox().size(), outboxBefore);
}

}  // namespace
}  // namespace korvane::test
