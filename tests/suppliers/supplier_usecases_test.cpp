// The supplier, invoice and invoice item use cases against a database file:
// their rules and messages, what each write leaves in the rows and in the
// outbox, and the invoice total that follows every item write.

#include <gtest/gtest.h>

#include "features/suppliers/data/supplier_model.h"
#include "suppliers/supplier_fixture.h"

namespace korvane::test {
namespace {

// Runs the supplier, invoice, item and payment use cases and compares what they refuse or write
// with what the tables and the outbox hold afterwards. A test builds its parents with the added
// helpers, runs the write under test, and reads rows, totals and outbox entries back from the
// database. The clock, the database and the outbox are shared by all steps of a test, so counts
// and snapshots are taken after the setup and before the write they judge. OutboxEntry cuts an
// outbox row down to table, id and operation, so that whole sequences can be compared in order.
struct OutboxEntry {
  QString table;
  QString entityId;
  QString operation;
  bool operator==(const OutboxEntry&) const = default;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside
// OutboxEntry. A failed comparison then prints table:id:operation instead of raw bytes.
void PrintTo(const OutboxEntry& e, std::ostream* os) {
  *os << e.table.toStdString() << ":" << e.entityId.toStdString() << ":" << e.operation.toStdString();
}

class SupplierUsecasesTest : public SupplierTest {
 protected:
  // Keeps the order of the outbox, so comparing two of these lists checks order and number as well
  // as content.
  std::vector<OutboxEntry> entries() {
    std::vector<OutboxEntry> out;
    for (const auto& op : outbox()) out.push_back({op.entityTable, op.entityId, op.operationType});
    return out;
  }
};

TEST_F(SupplierUsecasesTest, SupplierTextRulesRefuseWithTheirMessagesAndWriteNothing) {
  // Exactly at the name limit. With two blanks on each side it is 204 characters long and still
  // passes, because the length is taken after trimming.
  const QString n200(200, u'ن');
  const struct {
    QString name;
    QString material;
    const char* refusal;  // "" = accepted
    QString storedName;
    QString storedMaterial;
  } cases[] = {
      {"   ", "حديد", "اسم المورد مطلوب", {}, {}},
      {"", "", "اسم المورد مطلوب", {}, {}},
      {QString(201, u'ن'), "", "الحد الاقصى 200 حرف", {}, {}},
      {"مورد", QString(121, u'م'), "الحد الاقصى 120 حرف", {}, {}},
      // Surrounding blanks do not count towards the lengths.
      {"  " + n200 + "  ", "  " + QString(120, u'م') + " ", "", n200, QString(120, u'م')},
      {"  مؤسسة الإسمنت ", "", "", "مؤسسة الإسمنت", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.left(20).toStdString());
    // Counted afresh for each case, because the accepted ones add a supplier and an outbox entry.
    const auto before = rows<SupplierRow>().size();
    const auto outboxBefore = outbox().size();
    // refusalOf gives an empty string for a write that went through, which matches the "" of the
    // accepted cases.
    EXPECT_EQ(refusalOf(addSupplier().call({.material = c.material, .name = c.name, .projectId = kProject})),
              QString::fromUtf8(c.refusal));
    if (*c.refusal) {
      EXPECT_EQ(rows<SupplierRow>().size(), before);
      EXPECT_EQ(outbox().size(), outboxBefore);
    } else {
      // The row just written is the last of its table, and its entry the last of the outbox.
      const SupplierRow stored = rows<SupplierRow>().back();
      EXPECT_EQ(stored.name, c.storedName);
      EXPECT_EQ(stored.material, c.storedMaterial);
      EXPECT_EQ(stored.createdAt, clock.now());
      EXPECT_EQ(stored.updatedAt, clock.now());
      const auto op = outbox().back();
      EXPECT_EQ(op.operationType, "create");
      EXPECT_EQ(op.entityId, stored.id);
      // The payload is compared with one built from the stored row, so a name trimmed in the row
      // but sent untrimmed would fail here.
      EXPECT_EQ(op.payloadJson, SupplierModel::toJson(SupplierModel::fromRow(stored)));
    }
  }
}

TEST_F(SupplierUsecasesTest, DuplicateRuleComparesLiveSuppliersOfTheProjectIgnoringLatinCase) {
  await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p2")); }));
  addedSupplier("Steel Co", "Rebar");
  // Deleted right after being added, so that its name and material are free again for the case
  // below.
  const Supplier gone = addedSupplier("مؤسسة النور", "رمل");
  await(deleteSupplier().call(gone.id));
  addedSupplier("شركة الشام", "حديد", "p2");

  const QString duplicate = QStringLiteral("هذا المورد موجود بنفس الاسم ونوع المادة");
  // Each accepted case leaves its supplier in the database, where the later cases meet it. A new
  // case therefore needs a name, material and project that no earlier accepted one has used,
  // unless it expects the refusal.
  const struct {
    QString name;
    QString material;
    QString projectId;
    QString refusal;
  } cases[] = {
      {"steel co", "REBAR", kProject, duplicate}, {"  Steel Co ", "Rebar ", kProject, duplicate},
      {"Steel Co", "Cement", kProject, ""},  // the same name with another material
      {"مؤسسة النور", "رمل", kProject, ""},  // the deleted one does not block
      {"شركة الشام", "حديد", kProject, ""},  // another project's supplier does not block
      {"شركة الشام", "حديد", "p2", duplicate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString() + " / " + c.material.toStdString());
    EXPECT_EQ(refusalOf(addSupplier().call({.material = c.material, .name = c.name, .projectId = c.projectId})),
              c.refusal);
  }
}

TEST_F(SupplierUsecasesTest, EditKeepsIdProjectAndCreationAndRefusesAnotherSuppliersNameAndMaterial) {
  const Supplier first = addedSupplier("Steel Co", "Rebar");
  const Supplier second = addedSupplier("مؤسسة الإسمنت", "إسمنت");

  // Saving unchanged succeeds: a supplier does not collide with itself.
  EXPECT_EQ(refusalOf(editSupplier().call(second, {.material = second.material, .name = second.name})), "");
  // Both fields differ from the first supplier only in case, so the edit has to be refused just as
  // an add would be.
  EXPECT_EQ(refusalOf(editSupplier().call(second, {.material = "rebar", .name = "STEEL CO"})),
            QStringLiteral("هذا المورد موجود بنفس الاسم ونوع المادة"));

  clock.set(clock.now().addSecs(-3600));  // the clock went back: the update time still moves on
  await(editSupplier().call(first, {.material = " حديد ", .name = " Steel Company "}));
  const SupplierRow stored = row<SupplierRow>(first.id).value();
  EXPECT_EQ(stored.name, "Steel Company");
  EXPECT_EQ(stored.material, "حديد");
  EXPECT_EQ(stored.projectId, kProject);
  EXPECT_EQ(stored.createdAt, first.createdAt);
  // The clock now stands an hour before the creation, so writing its plain time would put the
  // update before the previous one.
  EXPECT_GE(stored.updatedAt, first.updatedAt);
  const auto op = outbox().back();
  EXPECT_EQ(op.operationType, "update");
  EXPECT_EQ(payloadOf(op).value("name").toString(), "Steel Company");
  // An update sends four keys; a field added to the payload has to be counted here.
  EXPECT_EQ(payloadOf(op).keys().size(), 4);
}

TEST_F(SupplierUsecasesTest, InvoiceDatesOutsideTheYears2020To2100AreRefused) {
  const Supplier s = addedSupplier("مورد");
  const QString refused = QStringLiteral("التاريخ يجب أن يكون بين 2020 و2100");
  // Both end years are included, from midnight on the first day of 2020 to noon on the last day of
  // 2100. An invalid date is refused with the same message as one out of range.
  const struct {
    QDateTime date;
    QString refusal;
  } cases[] = {
      {noon(2019, 12, 31), refused}, {QDateTime(QDate(2020, 1, 1), QTime(0, 0)), ""},
      {noon(2100, 12, 31), ""},      {noon(2101, 1, 1), refused},
      {QDateTime(), refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
    const auto before = rows<InvoiceRow>().size();
    EXPECT_EQ(refusalOf(addInvoice().call(
                  {.currency = AppCurrency::usd, .date = c.date, .projectId = kProject, .supplierId = s.id})),
              c.refusal);
    EXPECT_EQ(rows<InvoiceRow>().size(), before + (c.refusal.isEmpty() ? 1 : 0));
  }
  const Invoice stored = addedInvoice(s.id);
  // An edit obeys the same range. The refused one also asked for another currency, so the
  // unchanged currency checked next shows that no part of it was written.
  EXPECT_EQ(refusalOf(editInvoice().call(stored, {.currency = AppCurrency::syp, .date = noon(2019, 6, 1)})), refused);
  EXPECT_EQ(row<InvoiceRow>(stored.id)->currency, "دولار");
}

TEST_F(SupplierUsecasesTest, AddInvoiceGivesTheStoredIdAndAZeroTotalWithTheDescriptionCleaned) {
  const Supplier s = addedSupplier("مورد");
  // A missing description and a blank one are both stored as null, never as an empty string.
  const struct {
    std::optional<QString> description;
    std::optional<QString> stored;
  } cases[] = {{std::nullopt, std::nullopt}, {QString("   "), std::nullopt}, {QString(" فاتورة "), QString("فاتورة")}};
  for (const auto& c : cases) {
    const QString id = await(addInvoice().call({.currency = AppCurrency::syp,
                                                .date = noon(2024, 4, 10),
                                                .description = c.description,
                                                .projectId = kProject,
                                                .supplierId = s.id}));
    const InvoiceRow stored = row<InvoiceRow>(id).value();
    EXPECT_EQ(stored.description, c.stored);
    EXPECT_EQ(stored.totalAmount, 0);
    // The row holds the Arabic label of the currency, while the payload checked below carries its
    // code.
    EXPECT_EQ(stored.currency, "سوري");
    EXPECT_EQ(stored.supplierId, s.id);
    const QJsonObject payload = payloadOf(outbox().back());
    // Amounts travel as strings with four decimals, not as JSON numbers.
    EXPECT_EQ(payload.value("total_amount").toString(), "0.0000");
    // isNull() is false for a key that is absent, so the payload must carry "description" with an
    // explicit null when there is none.
    EXPECT_EQ(payload.value("description").isNull(), !c.stored.has_value());
    EXPECT_EQ(payload.value("currency").toString(), "SYP");
  }
}

// The total follows every item write inside the item's own transaction; the
// invoice itself is queued only by its own writes.
TEST_F(SupplierUsecasesTest, TheInvoiceTotalFollowsItemAddsEditsAndDeletesWithTheItemsOutboxRowsOnly) {
  const Supplier s = addedSupplier("مورد");
  const Invoice invoice = addedInvoice(s.id);
  const Invoice other = addedInvoice(s.id);
  // An item of another invoice: if the sum were not limited to its own invoice, this 7 would show
  // up in the totals below.
  const InvoiceItem elsewhere = addedItem(other.id, 1, 7);
  const auto outboxBefore = entries();

  const InvoiceItem a = addedItem(invoice.id, 2, 100);
  EXPECT_EQ(totalOf(invoice.id), 200);
  const InvoiceItem b = addedItem(invoice.id, 3, 50);
  EXPECT_EQ(totalOf(invoice.id), 350);
  const QDateTime afterAdds = row<InvoiceRow>(invoice.id)->updatedAt;
  // Equal times are allowed, as the test does not move the clock between the writes.
  EXPECT_GE(afterAdds, invoice.updatedAt);

  // The item goes from 3 x 50 to 1 x 50, so the total drops by 100, from 350 to 250.
  await(editItem().call(b, {.description = "رمل", .quantity = 1, .unitPrice = 50}));
  EXPECT_EQ(totalOf(invoice.id), 250);
  addedItem(invoice.id, 0, 999);  // a quantity of 0 adds nothing
  EXPECT_EQ(totalOf(invoice.id), 250);
  // Takes a's 2 x 100 away and leaves the 50 of b; the item of quantity 0 is still there and
  // counts nothing.
  await(deleteItem().call(a.id));
  EXPECT_EQ(totalOf(invoice.id), 50);
  await(deleteItem().call(b.id));
  EXPECT_EQ(totalOf(invoice.id), 0);
  EXPECT_EQ(totalOf(other.id), 7);

  std::vector<OutboxEntry> expected = outboxBefore;
  // The item of quantity 0 was inserted last and is not deleted, so it is still the last row.
  const QString third = rows<InvoiceItemRow>().back().id;
  // One entry for each item write, in the order of the writes. The total of the invoice changed
  // along the way, yet no entry names the invoices table.
  for (const auto& e : std::vector<OutboxEntry>{{"invoice_items", a.id, "create"},
                                                {"invoice_items", b.id, "create"},
                                                {"invoice_items", b.id, "update"},
                                                {"invoice_items", third, "create"},
                                                {"invoice_items", a.id, "delete"},
                                                {"invoice_items", b.id, "delete"}}) {
    expected.push_back(e);
  }
  EXPECT_EQ(entries(), expected);
  // A delete sends nothing but the id.
  EXPECT_EQ(outbox().back().payloadJson, QString(R"({"id":")" + b.id + R"("})"));
  // Two creates come first, so offset 2 is the edit of b, with its new quantity of 1.
  EXPECT_EQ(payloadOf(outbox().at(outboxBefore.size() + 2)).value("quantity").toString(), "1.0000");
  (void)elsewhere;
}

TEST_F(SupplierUsecasesTest, EditingAnInvoiceLeavesItsTotalAndParentsAsTheDatabaseHoldsThem) {
  const Supplier s = addedSupplier("مورد");
  // Read before the item is added, so this copy keeps a total of 0 while the row goes to 4 x 25 =
  // 100.
  const Invoice stale = addedInvoice(s.id);
  addedItem(stale.id, 4, 25);
  // The record still carries the total 0 it was read with.
  await(editInvoice().call(stale, {.currency = AppCurrency::syp, .date = noon(2025, 1, 2), .description = " x "}));
  const InvoiceRow stored = row<InvoiceRow>(stale.id).value();
  // The edit must not write the total of the record it was given, or the row would fall back to 0.
  EXPECT_EQ(stored.totalAmount, 100);
  EXPECT_EQ(stored.currency, "سوري");
  EXPECT_EQ(stored.description, QString("x"));
  EXPECT_EQ(stored.date, noon(2025, 1, 2));
  EXPECT_EQ(stored.supplierId, s.id);
  // The queued payload takes its total from the record passed in, so it says 0 although the row
  // says 100.
  EXPECT_EQ(payloadOf(outbox().back()).value("total_amount").toString(), "0.0000");
}

TEST_F(SupplierUsecasesTest, ItemDescriptionIsRequiredAndTrimmed) {
  const Invoice invoice = addedInvoice(addedSupplier("مورد").id);
  EXPECT_EQ(refusalOf(addItem().call({.description = "   ", .invoiceId = invoice.id, .quantity = 1, .unitPrice = 1})),
            QStringLiteral("وصف البند مطلوب"));
  EXPECT_TRUE(rows<InvoiceItemRow>().empty());
  // A negative quantity is accepted and lowers the total: -2 x 10 = -20.
  const InvoiceItem stored = addedItem(invoice.id, -2, 10, "  بلوك ");
  EXPECT_EQ(stored.description, "بلوك");
  EXPECT_EQ(totalOf(invoice.id), -20);
  EXPECT_EQ(refusalOf(editItem().call(stored, {.description = "", .quantity = 5, .unitPrice = 5})),
            QStringLiteral("وصف البند مطلوب"));
  // Had the refused edit been written, the total would be 5 x 5 = 25.
  EXPECT_EQ(totalOf(invoice.id), -20);
}

// Deletes never cascade: the children stay live in their tables.
TEST_F(SupplierUsecasesTest, DeletingAParentLeavesItsChildrenLive) {
  const Supplier s = addedSupplier("مورد");
  const Invoice invoice = addedInvoice(s.id);
  const InvoiceItem item = addedItem(invoice.id, 1, 5);
  // The invoice goes first and the supplier last, so the last outbox entry checked below is the
  // supplier's.
  await(deleteInvoice().call(invoice.id));
  await(deleteSupplier().call(s.id));
  EXPECT_TRUE(row<InvoiceRow>(invoice.id)->isDeleted);
  EXPECT_TRUE(row<SupplierRow>(s.id)->isDeleted);
  EXPECT_FALSE(row<InvoiceItemRow>(item.id)->isDeleted);
  // Deleting the invoice does not recompute its total either.
  EXPECT_EQ(totalOf(invoice.id), 5);
  EXPECT_EQ(outbox().back().payloadJson, QString(R"({"id":")" + s.id + R"("})"));
}

// An edit or delete of a row that is gone (or, for deletes, already deleted)
// is a failure: nothing is written and nothing is queued.
TEST_F(SupplierUsecasesTest, WritesOfRowsThatNoLongerExistFailAndQueueNothing) {
  const Supplier s = addedSupplier("مورد");
  const Invoice invoice = addedInvoice(s.id);
  const InvoiceItem item = addedItem(invoice.id, 2, 10);
  // Copies of real records with only the id changed, so a refusal can come from nothing but the
  // missing row.
  Supplier ghost = s;
  ghost.id = QStringLiteral("missing");
  Invoice ghostInvoice = invoice;
  ghostInvoice.id = QStringLiteral("missing");
  InvoiceItem ghostItem = item;
  ghostItem.id = QStringLiteral("missing");

  // The writes are held as functions so that each runs inside the loop, after the outbox has been
  // counted.
  const struct {
    const char* what;
    std::function<QFuture<void>()> write;
  } cases[] = {
      {"edit supplier", [&] { return editSupplier().call(ghost, {.material = "", .name = "x"}); }},
      {"delete supplier", [&] { return deleteSupplier().call("missing"); }},
      {"edit invoice", [&] { return editInvoice().call(ghostInvoice, {.date = noon(2024, 1, 1)}); }},
      {"delete invoice", [&] { return deleteInvoice().call("missing"); }},
      {"edit item", [&] { return editItem().call(ghostItem, {.description = "x", .quantity = 1, .unitPrice = 1}); }},
      {"delete item", [&] { return deleteItem().call("missing"); }},
  };
  const auto outboxBefore = outbox().size();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusalOf(c.write()), MissingRecordException::text());
  }
  EXPECT_EQ(outbox().size(), outboxBefore);
  // Still 2 x 10: the failed item writes did not touch the invoice.
  EXPECT_EQ(totalOf(invoice.id), 20);

  // A second delete of the same row is refused too.
  await(deleteItem().call(item.id));
  EXPECT_EQ(refusalOf(deleteItem().call(item.id)), MissingRecordException::text());
  await(deleteInvoice().call(invoice.id));
  EXPECT_EQ(refusalOf(deleteInvoice().call(invoice.id)), MissingRecordException::text());
  await(deleteSupplier().call(s.id));
  EXPECT_EQ(refusalOf(deleteSupplier().call(s.id)), MissingRecordException::text());
  // The three first deletes are queued, the three repeated ones are not.
  EXPECT_EQ(outbox().size(), outboxBefore + 3);
}

// A form opened before a sync removed its record: the edit of the deleted
// row is refused as the edit of a missing one, nothing is written or queued,
// and the invoice keeps its total and its update time.
TEST_F(SupplierUsecasesTest, EditsOfRowsASyncDeletedMeanwhileFailAndQueueNothing) {
  const Supplier s = addedSupplier("مورد");
  const Invoice invoice = addedInvoice(s.id);
  const InvoiceItem kept = addedItem(invoice.id, 2, 10);
  const InvoiceItem gone = addedItem(invoice.id, 3, 5);
  const SupplierPayment payment = addedPayment(s.id, 40);
  // What the pull writes: the deletion flag alone, no outbox row.
  const auto deleteBySync = [this](const char* table, const QString& id) {
    const std::string sql = std::string("UPDATE \"") + table + "\" SET \"is_deleted\" = 1 WHERE \"id\" = ?";
    await(db().transaction([sql, id](Tx& tx) { tx.execute(Sql::fromDeclarations(sql), id); }));
  };
  const InvoiceRow invoiceBefore = row<InvoiceRow>(invoice.id).value();
  // 2 x 10 from the item that stays and 3 x 5 from the one about to be deleted.
  ASSERT_EQ(invoiceBefore.totalAmount, 35);

  // The cases build on each other, since a row deleted in one stays deleted in the next. Children
  // come before their parents, so each edit is refused for its own deleted row while its parent is
  // still live.
  const struct {
    const char* table;
    QString id;
    std::function<QFuture<void>()> edit;
    std::function<bool()> untouched;
  } cases[] = {
      {"invoice_items", gone.id,
       [&] { return editItem().call(gone, {.description = "x", .quantity = 100, .unitPrice = 100}); },
       [&] {
         return row<InvoiceItemRow>(gone.id)->quantity == 3 &&
                row<InvoiceItemRow>(gone.id)->description == gone.description;
       }},
      {"supplier_payments", payment.id,
       [&] {
         return editPayment().call(payment, {.amount = 99, .currency = AppCurrency::syp, .date = noon(2024, 1, 1)});
       },
       [&] { return row<SupplierPaymentRow>(payment.id)->amount == 40; }},
      {"invoices", invoice.id,
       [&] { return editInvoice().call(invoice, {.currency = AppCurrency::syp, .date = noon(2024, 1, 1)}); },
       [&] { return row<InvoiceRow>(invoice.id)->currency == invoiceBefore.currency; }},
      {"suppliers", s.id, [&] { return editSupplier().call(s, {.material = "", .name = "اسم جديد"}); },
       [&] { return row<SupplierRow>(s.id)->name == s.name; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    deleteBySync(c.table, c.id);
    // Moves the time on, so that an update time rewritten by the refused edit would differ from
    // the old one. With the clock standing still, the comparison below could not tell.
    clock.advanceMSecs(5000);
    const auto outboxBefore = outbox().size();
    EXPECT_EQ(refusalOf(c.edit()), MissingRecordException::text());
    EXPECT_EQ(outbox().size(), outboxBefore);
    EXPECT_TRUE(c.untouched());
    const InvoiceRow invoiceAfter = row<InvoiceRow>(invoice.id).value();
    // The total stays 35, as the deletion flag alone recomputes nothing. A recompute would give 20
    // without the deleted item, or 10020 if the refused 100 x 100 had been written.
    EXPECT_EQ(invoiceAfter.totalAmount, invoiceBefore.totalAmount);
    EXPECT_EQ(invoiceAfter.updatedAt, invoiceBefore.updatedAt);
  }
  // The live item is the only one the total counts.
  EXPECT_EQ(row<InvoiceItemRow>(kept.id)->quantity, 2);
}

// Each item write walked statement by statement: the database fails its i-th
// statement for every i (the outbox insert among them), and each failure
// leaves the items, the invoice with its old total and the outbox as they
// were; past the last statement the write lands whole.
TEST_F(SupplierUsecasesTest, EveryFailedStatementOfAnItemWriteLeavesNoItemChangeAndTheOldTotal) {
  const Invoice invoice = addedInvoice(addedSupplier("مورد").id);
  const InvoiceItem item = addedItem(invoice.id, 2, 10);

  // The cases run in turn on the same invoice, so each total starts from the one before: 20 + 5 x
  // 5 = 45, then the item goes from 20 to 30 for 55, then it is deleted for 25.
  const struct {
    const char* what;
    std::function<QFuture<void>()> write;
    double totalAfter;
  } cases[] = {
      {"add",
       [&] { return addItem().call({.description = "x", .invoiceId = invoice.id, .quantity = 5, .unitPrice = 5}); },
       45},
      {"edit", [&] { return editItem().call(item, {.description = "y", .quantity = 3, .unitPrice = 10}); }, 55},
      {"delete", [&] { return deleteItem().call(item.id); }, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken again for each case, because the case before has ended with a write that landed.
    const auto itemsBefore = rows<InvoiceItemRow>();
    const InvoiceRow invoiceBefore = row<InvoiceRow>(invoice.id).value();
    const auto outboxBefore = outbox();
    int failures = 0;
    // No statement count is fixed here: i grows until it lies past the last statement and the
    // write succeeds. A statement added to the write is thus covered without a change to the test.
    for (int i = 1;; ++i) {
      // Without this bound, a write that fails for a lasting reason would loop forever.
      ASSERT_LT(i, 50) << "the write never ran to the end";
      await(db().failStatementForTesting(i));
      const std::string failure = failureOf(c.write());
      // Turned off before anything is read, or a failure still waiting after a short write could
      // hit the checks instead.
      await(db().failStatementForTesting(0));
      if (failure.empty()) break;
      ++failures;
      // Makes sure that the planned failure stopped the write, not a rule that refused it before
      // it got that far.
      EXPECT_NE(failure.find("statement failed on purpose"), std::string::npos) << failure;
      EXPECT_EQ(rows<InvoiceItemRow>(), itemsBefore) << "statement " << i;
      EXPECT_EQ(row<InvoiceRow>(invoice.id).value(), invoiceBefore) << "statement " << i;
      // The whole outbox is compared, so an entry changed in place would be noticed as well as one
      // added.
      EXPECT_EQ(outbox(), outboxBefore) << "statement " << i;
    }
    // At least BEGIN, the item, the total's read and write, the outbox entry and COMMIT.
    EXPECT_GE(failures, 6);
    EXPECT_EQ(totalOf(invoice.id), c.totalAfter);
    // However many attempts failed before it, the write that lands queues one entry.
    EXPECT_EQ(outbox().size(), outboxBefore.size() + 1);
  }
}

}  // namespace
}  // namespace korvane::test
