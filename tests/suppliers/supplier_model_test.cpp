// The supplier, invoice, invoice item and supplier payment mappings: rows to
// records, the partial rows of inserts and updates, and the payload texts in
// key order.

#include <gtest/gtest.h>

#include "features/suppliers/data/supplier_model.h"
#include "features/suppliers/data/supplier_payment_model.h"
#include "suppliers/supplier_fixture.h"

namespace korvane::test {
namespace {

// The two times differ in day and time, so a mapping that swapped creation and update would fail
// the round trip.
const QDateTime kCreated(QDate(2024, 3, 1), QTime(8, 30));
const QDateTime kUpdated(QDate(2024, 3, 2), QTime(9, 45, 10));

// The ids of the three builders fit together: the item names invoice i1, and the invoice and the
// payment both name supplier s1. The round trip test relies on this when it stores them side by
// side.
Invoice invoice(AppCurrency currency, double total, std::optional<QString> description) {
  return Invoice{.id = "i1",
                 .supplierId = "s1",
                 .projectId = "p1",
                 .date = QDateTime(QDate(2024, 4, 10), QTime(12, 0)),
                 .currency = currency,
                 .totalAmount = total,
                 .description = std::move(description),
                 .createdAt = kCreated,
                 .updatedAt = kUpdated};
}

// No range is enforced here, so a test can map a quantity of -1 as it stands.
InvoiceItem item(double quantity, double unitPrice) {
  return InvoiceItem{.id = "ii1",
                     .invoiceId = "i1",
                     .description = "إسمنت",
                     .quantity = quantity,
                     .unitPrice = unitPrice,
                     .createdAt = kCreated,
                     .updatedAt = kUpdated};
}

// The amount stays at 2.5 because the callers vary only the two optional fields, which may each be
// null.
SupplierPayment payment(std::optional<QString> invoiceId, std::optional<QString> note) {
  return SupplierPayment{.id = "sp1",
                         .supplierId = "s1",
                         .projectId = "p1",
                         .invoiceId = std::move(invoiceId),
                         .amount = 2.5,
                         .currency = AppCurrency::syp,
                         .date = QDateTime(QDate(2024, 4, 10), QTime(12, 0)),
                         .note = std::move(note),
                         .createdAt = kCreated,
                         .updatedAt = kUpdated};
}

// Payloads are compared as text because the order of keys matters here. Parsing both sides into
// QJsonObject would hide a wrong order, since that class keeps its keys sorted.
TEST(SupplierModelTest, PayloadsCarryTheirKeysInOrderWithFourDecimalTextsAndWireCodes) {
  // Amounts become strings with four decimals: 2.5 gives "2.5000" and 1234567.891 gives
  // "1234567.8910". An empty material stays "", while a missing description, note or invoice id is
  // written as null and its key is kept. Creation and update times are not part of any payload.
  const struct {
    QString payload;
    const char* expected;
  } cases[] = {
      {SupplierModel::toJson({.id = "s1", .projectId = "p1", .name = "مؤسسة الإسمنت", .material = ""}),
       R"({"id":"s1","project_id":"p1","name":"مؤسسة الإسمنت","material":""})"},
      {SupplierModel::toJson({.id = "s1", .projectId = "p1", .name = "Ali \"Co\"", .material = "حديد"}),
       R"({"id":"s1","project_id":"p1","name":"Ali \"Co\"","material":"حديد"})"},
      {InvoiceModel::toJson(invoice(AppCurrency::usd, 0, std::nullopt)),
       R"({"id":"i1","supplier_id":"s1","project_id":"p1","date":"2024-04-10T12:00:00.000","currency":"USD",)"
       R"("total_amount":"0.0000","description":null})"},
      {InvoiceModel::toJson(invoice(AppCurrency::syp, 1234567.891, QStringLiteral("فاتورة أولى"))),
       R"({"id":"i1","supplier_id":"s1","project_id":"p1","date":"2024-04-10T12:00:00.000","currency":"SYP",)"
       R"("total_amount":"1234567.8910","description":"فاتورة أولى"})"},
      {InvoiceItemModel::toJson(item(2.5, 1200)),
       R"({"id":"ii1","invoice_id":"i1","description":"إسمنت","quantity":"2.5000","unit_price":"1200.0000"})"},
      {InvoiceItemModel::toJson(item(-1, 0)),
       R"({"id":"ii1","invoice_id":"i1","description":"إسمنت","quantity":"-1.0000","unit_price":"0.0000"})"},
      {SupplierPaymentModel::toJson(payment(std::nullopt, std::nullopt)),
       R"({"id":"sp1","supplier_id":"s1","project_id":"p1","invoice_id":null,"amount":"2.5000","currency":"SYP",)"
       R"("date":"2024-04-10T12:00:00.000","note":null})"},
      {SupplierPaymentModel::toJson(payment(QStringLiteral("i9"), QStringLiteral("دفعة"))),
       R"({"id":"sp1","supplier_id":"s1","project_id":"p1","invoice_id":"i9","amount":"2.5000","currency":"SYP",)"
       R"("date":"2024-04-10T12:00:00.000","note":"دفعة"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.payload, QString::fromUtf8(c.expected));
}

// Labels match exactly and are not trimmed, so the Syrian label with a leading space reads as
// dollars. So does "SYP", which is the payload's code and not the label a row stores.
TEST(SupplierModelTest, CurrencyLabelsReadAsTheirCurrencyAndAnythingElseAsDollars) {
  const struct {
    QString label;
    AppCurrency currency;
  } cases[] = {{"دولار", AppCurrency::usd}, {"سوري", AppCurrency::syp}, {"SYP", AppCurrency::usd},
               {"ليرة", AppCurrency::usd},  {"", AppCurrency::usd},     {" سوري", AppCurrency::usd}};
  for (const auto& c : cases) {
    // Fields not named here, such as the description and sync's columns, keep the row type's
    // defaults.
    const InvoiceRow row{.id = "i1",
                         .supplierId = "s1",
                         .projectId = "p1",
                         .date = kCreated,
                         .currency = c.label,
                         .totalAmount = 5,
                         .createdAt = kCreated,
                         .updatedAt = kUpdated};
    // The label is streamed so that a failure names its case.
    EXPECT_EQ(InvoiceModel::fromRow(row).currency, c.currency) << c.label.toStdString();
    // Payments have their own mapping, so the same labels are run through it to keep both in step.
    const SupplierPaymentRow paid{.id = "sp1",
                                  .supplierId = "s1",
                                  .projectId = "p1",
                                  .amount = 5,
                                  .currency = c.label,
                                  .date = kCreated,
                                  .createdAt = kCreated,
                                  .updatedAt = kUpdated};
    EXPECT_EQ(SupplierPaymentModel::fromRow(paid).currency, c.currency) << c.label.toStdString();
  }
}

TEST(SupplierModelTest, CompanionsCarryOnlyTheirColumns) {
  // updatedAt is left unset, yet the companion below must still carry it: presence means the
  // column is written, not that its value is valid.
  const Supplier s{.id = "s1", .projectId = "p1", .name = "n", .material = "m", .createdAt = kCreated};
  const auto su = SupplierModel::toUpdateCompanion(s);
  EXPECT_TRUE(su.id.isPresent() && su.name.isPresent() && su.material.isPresent() && su.updatedAt.isPresent());
  // An absent column is left out of the update, so an edit cannot move a supplier to another
  // project or touch its creation time and sync's columns.
  EXPECT_FALSE(su.projectId.isPresent() || su.createdAt.isPresent() || su.serverId.isPresent() ||
               su.isDeleted.isPresent() || su.version.isPresent());

  // A missing description is written as NULL on insert and on update.
  const auto ii = InvoiceModel::toInsertCompanion(invoice(AppCurrency::syp, 0, std::nullopt));
  // Present and null together mean an explicit NULL. If the field were absent, an update that
  // clears the description would leave the old text in place.
  EXPECT_TRUE(ii.description.isPresent() && ii.description.isNull());
  // The row stores the Arabic label, while the payload of the same invoice says "SYP".
  EXPECT_EQ(ii.currency.toOptional(), QStringLiteral("سوري"));
  EXPECT_EQ(ii.totalAmount.toOptional(), 0.0);
  // Left out so that the table's defaults apply; the round trip test below checks what they are.
  EXPECT_FALSE(ii.serverId.isPresent() || ii.isDeleted.isPresent() || ii.version.isPresent());
  const auto iu = InvoiceModel::toUpdateCompanion(invoice(AppCurrency::usd, 99, std::nullopt));
  EXPECT_TRUE(iu.id.isPresent() && iu.date.isPresent() && iu.currency.isPresent() && iu.updatedAt.isPresent());
  EXPECT_TRUE(iu.description.isPresent() && iu.description.isNull());
  // The record holds a total of 99, but the update must not carry it. The total follows from the
  // invoice's items, and an edit made from an older record would otherwise overwrite a newer sum.
  EXPECT_FALSE(iu.totalAmount.isPresent() || iu.supplierId.isPresent() || iu.projectId.isPresent() ||
               iu.createdAt.isPresent() || iu.serverId.isPresent() || iu.isDeleted.isPresent() ||
               iu.version.isPresent());

  const auto tu = InvoiceItemModel::toUpdateCompanion(item(3, 4));
  EXPECT_TRUE(tu.id.isPresent() && tu.description.isPresent() && tu.quantity.isPresent() && tu.unitPrice.isPresent() &&
              tu.updatedAt.isPresent());
  // The invoice id is left out, so an edit cannot move an item to another invoice.
  EXPECT_FALSE(tu.invoiceId.isPresent() || tu.createdAt.isPresent() || tu.serverId.isPresent() ||
               tu.isDeleted.isPresent() || tu.version.isPresent());

  const auto pi = SupplierPaymentModel::toInsertCompanion(payment(std::nullopt, std::nullopt));
  // The insert names the invoice column even when there is no invoice, and writes NULL to it.
  EXPECT_TRUE(pi.invoiceId.isPresent() && pi.invoiceId.isNull());
  EXPECT_TRUE(pi.note.isPresent() && pi.note.isNull());
  const auto pu = SupplierPaymentModel::toUpdateCompanion(payment(QStringLiteral("i9"), std::nullopt));
  EXPECT_TRUE(pu.id.isPresent() && pu.amount.isPresent() && pu.currency.isPresent() && pu.date.isPresent() &&
              pu.updatedAt.isPresent() && pu.note.isPresent());
  // The payment names invoice i9, but the update leaves that column out, so a link already stored
  // in the row survives the edit.
  EXPECT_FALSE(pu.invoiceId.isPresent() || pu.supplierId.isPresent() || pu.projectId.isPresent() ||
               pu.createdAt.isPresent() || pu.serverId.isPresent() || pu.isDeleted.isPresent() ||
               pu.version.isPresent());
}

// A suite of its own, since GoogleTest does not allow TEST and TEST_F under one suite name and the
// mapping tests above need no database.
class SupplierModelDatabaseTest : public SupplierTest {};

// Every record written through its insert companion reads back equal, with
// sync's columns at their defaults.
TEST_F(SupplierModelDatabaseTest, RecordsRoundTripThroughTheirRows) {
  const Supplier s{
      .id = "s1", .projectId = kProject, .name = "مورد", .material = "", .createdAt = kCreated, .updatedAt = kUpdated};
  // More digits than the four a payload keeps, so equality after reading shows that the column
  // holds the unrounded double.
  Invoice i = invoice(AppCurrency::syp, 12.123456789, std::nullopt);
  // The builder writes "p1" literally; this ties the invoice to the project SetUp stored even if
  // the constant changes.
  i.projectId = kProject;
  const InvoiceItem t = item(2.5, 1200);
  SupplierPayment p = payment(QStringLiteral("i1"), QStringLiteral("n"));
  p.projectId = kProject;
  // Parents go in before the rows that name them: the supplier, its invoice, then the item and the
  // payment that point to i1. Capturing by reference works because await returns after the
  // transaction has finished.
  await(db().transaction([&](Tx& tx) {
    tx.insert(SupplierModel::toInsertCompanion(s));
    tx.insert(InvoiceModel::toInsertCompanion(i));
    tx.insert(InvoiceItemModel::toInsertCompanion(t));
    tx.insert(SupplierPaymentModel::toInsertCompanion(p));
  }));
  // at() throws on an empty table, so a lost insert fails the test instead of reading past the
  // end.
  EXPECT_EQ(SupplierModel::fromRow(rows<SupplierRow>().at(0)), s);
  EXPECT_EQ(InvoiceModel::fromRow(rows<InvoiceRow>().at(0)), i);
  // Checked on the raw row to tell NULL from an empty text.
  EXPECT_EQ(rows<InvoiceRow>().at(0).description, std::nullopt);
  EXPECT_EQ(InvoiceItemModel::fromRow(rows<InvoiceItemRow>().at(0)), t);
  EXPECT_EQ(SupplierPaymentModel::fromRow(rows<SupplierPaymentRow>().at(0)), p);
  EXPECT_EQ(rows<SupplierPaymentRow>().at(0).currency, "سوري");
  // The insert companion named none of these three columns, so their values come from the table:
  // no server id, version 1, not deleted.
  EXPECT_EQ(rows<InvoiceRow>().at(0).serverId, std::nullopt);
  EXPECT_EQ(rows<InvoiceRow>().at(0).version, 1);
  EXPECT_FALSE(rows<InvoiceRow>().at(0).isDeleted);
}

}  // namespace
}  // namespace korvane::test
