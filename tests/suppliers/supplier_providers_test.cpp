// The supplier providers over a database file: the live figures of a
// supplier and of a project's supplier cards, the records by id, and the form
// notifiers' outcomes.

#include <gtest/gtest.h>

#include <QTest>

#include "core/database/missing_record_exception.h"
#include "database/database_test_util.h"
#include "features/suppliers/data/supplier_providers.h"
#include "features/suppliers/domain/supplier_validation_exception.h"
#include "shared_providers/database_providers.h"
#include "suppliers/supplier_fixture.h"

namespace korvane::test {
namespace {

// Built on a temporary folder and not on SupplierTest, because here the database must be the one
// the providers use; db() reads it from the same scope.
class SupplierProvidersTest : public TempDirTest {
 protected:
  void SetUp() override {
    scope = std::make_unique<ProviderScope>();
    // Overridden before db() is first read, so that the database opens in the test's folder.
    scope->overrideWithValue(databaseFilePathProvider, path("korvane.sqlite"));
    await(db().transaction([](Tx& tx) {
      tx.insert(projectInsert(kProject));
      tx.insert(projectInsert("p2"));
    }));
  }
  void TearDown() override {
    // db() goes through the scope, so it must not be called after this.
    scope.reset();
    settle();
  }
  AppDatabase& db() { return scope->read(databaseProvider); }

  // The notifier's value once the writes so far have reached it: each round
  // lets a live query run again (or a revision start its computation) on the
  // worker and delivers the answer.
  template <typename N>
  auto valueOf(const std::shared_ptr<N>& notifier) {
    // A figure computed from other live values may need more than one round before a write reaches
    // it.
    for (int round = 0; round < 3; ++round) {
      await(db().run([](Tx&) {}));
      settle();
    }
    // Loading is checked as well, since a state that is being refreshed can still hold its earlier
    // value. This is an EXPECT because ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return notifier->state().hasValue() && !notifier->state().isLoading(); }));
    settle();
    return notifier->state().value().value();
  }

  QString supplier(const QString& name, const QString& projectId = kProject) {
    // The result of submitAdd is not used for an id, so the new supplier is looked up by name in
    // the project's list. The first match wins, so names must differ within a project.
    await(scope->get(supplierFormProvider, {})->submitAdd({.name = name, .projectId = projectId}));
    auto list = scope->get(projectSuppliersProvider, projectId);
    for (const auto& s : valueOf(list)) {
      if (s.name == name) return s.id;
    }
    // Marks the test as failed but lets it run on with an empty id.
    ADD_FAILURE() << "no supplier " << name.toStdString();
    return {};
  }
  QString invoice(const QString& supplierId, AppCurrency currency, double total) {
    auto form = scope->get(invoiceFormProvider, {});
    const std::optional<QString> id = await(form->submitAddAndReturnId(
        {.currency = currency, .date = noon(2024, 3, 1), .projectId = kProject, .supplierId = supplierId}));
    EXPECT_TRUE(id.has_value());
    // An invoice is added without a total; the sum comes from its items. One item of quantity 1 at
    // the wanted price gives it, so 250 is stored as 1 x 250. A total of 0 needs no item.
    if (total != 0) {
      await(scope->get(invoiceItemFormProvider, {})
                ->submitAdd({.description = "بند", .invoiceId = id.value_or(""), .quantity = 1, .unitPrice = total}));
    }
    return id.value_or(QString());
  }
  void pay(const QString& supplierId, AppCurrency currency, double amount, const QString& projectId = kProject) {
    await(scope->get(supplierPaymentFormProvider, {})
              ->submitAdd({.amount = amount,
                           .currency = currency,
                           .date = noon(2024, 3, 5),
                           .projectId = projectId,
                           .supplierId = supplierId}));
  }

  std::unique_ptr<ProviderScope> scope;
};

TEST_F(SupplierProvidersTest, DueAndPaidArePerCurrencyAndFollowEveryChange) {
  const QString steel = supplier("حديد");
  auto due = scope->get(supplierDueProvider, steel);
  auto paid = scope->get(supplierPaidSoFarProvider, steel);
  // A supplier without invoices or payments has zero in both currencies, not a missing value.
  EXPECT_EQ(valueOf(due), (DualAmount{0, 0}));
  EXPECT_EQ(valueOf(paid), (DualAmount{0, 0}));

  invoice(steel, AppCurrency::usd, 100);
  const QString second = invoice(steel, AppCurrency::usd, 250);
  invoice(steel, AppCurrency::syp, 1000000);
  // The dollar invoices add up to 100 + 250 = 350, and the Syrian one is kept apart without any
  // conversion.
  EXPECT_EQ(valueOf(due), (DualAmount{350, 1000000}));

  pay(steel, AppCurrency::usd, 400);
  pay(steel, AppCurrency::syp, 2500);
  // A label that is neither of the two counts as dollars.
  await(db().transaction([steel](Tx& tx) {
    // Inserted directly, since the form takes an AppCurrency and so cannot produce such a label.
    const QDateTime t = noon(2024, 3, 9);
    tx.insert(SupplierPaymentsTableCompanion::insert({.id = "foreign",
                                                      .supplierId = steel,
                                                      .projectId = kProject,
                                                      .amount = 7,
                                                      .currency = QStringLiteral("ليرة"),
                                                      .date = t,
                                                      .createdAt = t,
                                                      .updatedAt = t}));
  }));
  // 400 from the form plus 7 from the direct insert.
  EXPECT_EQ(valueOf(paid), (DualAmount{407, 2500}));
  // What remains may be negative in a currency paid beyond its invoices.
  EXPECT_EQ(valueOf(due) - valueOf(paid), (DualAmount{-57, 997500}));

  await(scope->get(invoiceFormProvider, {})->submitDelete(second));
  // Read through the notifier obtained at the start: without the deleted 250, only the invoice of
  // 100 is left in dollars.
  EXPECT_EQ(valueOf(due), (DualAmount{100, 1000000}));
}

TEST_F(SupplierProvidersTest, CardDataHasAnEntryPerSupplierWithInvoicesOrPayments) {
  const QString both = supplier("أ");
  const QString invoicesOnly = supplier("ب");
  const QString paymentsOnly = supplier("ج");
  const QString neither = supplier("د");
  // Belongs to the other project, so neither this supplier nor its payment of 99 may show among
  // the cards of kProject.
  const QString otherProject = supplier("هـ", "p2");
  invoice(both, AppCurrency::usd, 120);
  pay(both, AppCurrency::syp, 3000);
  invoice(invoicesOnly, AppCurrency::syp, 50);
  pay(paymentsOnly, AppCurrency::usd, 10);
  pay(otherProject, AppCurrency::usd, 99, "p2");

  auto cards = scope->get(supplierCardsDataProvider, kProject);
  // A supplier with just one kind of record still gets both figures, the other one being zero.
  SupplierCardFigures expected{{both, {.due = {120, 0}, .paid = {0, 3000}}},
                               {invoicesOnly, {.due = {0, 50}, .paid = {0, 0}}},
                               {paymentsOnly, {.due = {0, 0}, .paid = {10, 0}}}};
  EXPECT_EQ(valueOf(cards), expected);
  // A supplier with no records has no entry at all, so whoever reads the map must handle a missing
  // id.
  EXPECT_EQ(valueOf(cards).count(neither), 0u);

  // The map follows a new payment, and the invoices of a deleted supplier
  // drop out of it (its payments stay: they belong to the project).
  pay(neither, AppCurrency::usd, 5);
  expected[neither] = {.due = {0, 0}, .paid = {5, 0}};
  EXPECT_EQ(valueOf(cards), expected);
  await(scope->get(supplierFormProvider, {})->submitDelete(invoicesOnly));
  // This supplier had invoices and no payments, so once its invoices drop out nothing keeps its
  // entry in the map.
  expected.erase(invoicesOnly);
  EXPECT_EQ(valueOf(cards), expected);
}

TEST_F(SupplierProvidersTest, SupplierByIdFollowsTheRowAndIsSharedPerId) {
  const QString id = supplier("مؤسسة الإسمنت");
  auto first = scope->get(supplierByIdProvider, id);
  auto second = scope->get(supplierByIdProvider, id);
  // The same id gives the same notifier object, so its readers share one state.
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(valueOf(first)->name, "مؤسسة الإسمنت");

  // The edit takes the record as it stood before, along with the new values.
  const Supplier stored = valueOf(first).value();
  await(scope->get(supplierFormProvider, {})->submitEdit(stored, {.material = "إسمنت", .name = "مؤسسة البناء"}));
  EXPECT_EQ(valueOf(first)->name, "مؤسسة البناء");
  await(scope->get(supplierFormProvider, {})->submitDelete(id));
  // A deleted supplier reads as an empty value and not as an error, just like an id that never
  // existed.
  EXPECT_EQ(valueOf(first), std::nullopt);
  EXPECT_EQ(valueOf(scope->get(supplierByIdProvider, QStringLiteral("missing"))), std::nullopt);
}

TEST_F(SupplierProvidersTest, AddAndReturnIdGivesTheNewRowsIdOrNoneWithTheRefusalInTheState) {
  const QString s = supplier("مورد");
  auto form = scope->get(invoiceFormProvider, {});
  const auto id = await(form->submitAddAndReturnId(
      {.currency = AppCurrency::syp, .date = noon(2024, 6, 1), .projectId = kProject, .supplierId = s}));
  ASSERT_TRUE(id.has_value());
  auto byId = scope->get(invoiceByIdProvider, *id);
  EXPECT_EQ(valueOf(byId)->supplierId, s);
  // No error is left after the success, so the one checked below must come from the second call.
  EXPECT_FALSE(form->state().hasError());

  // The year 2019 is before the accepted range. The future still completes, without an id, and the
  // reason is found in the form's state.
  const auto refused = await(form->submitAddAndReturnId(
      {.currency = AppCurrency::syp, .date = noon(2019, 6, 1), .projectId = kProject, .supplierId = s}));
  EXPECT_EQ(refused, std::nullopt);
  ASSERT_TRUE(form->state().hasError());
  EXPECT_EQ(QString::fromStdString(form->state().errorText()), QStringLiteral("التاريخ يجب أن يكون بين 2020 و2100"));
  // Still the one invoice from the first call, so the refused one was not stored.
  EXPECT_EQ(valueOf(scope->get(supplierInvoicesProvider, s)).size(), 1u);
}

// The item form's delete recomputes the total of the invoice the item's row
// names, and a refused delete is the form's error.
TEST_F(SupplierProvidersTest, ItemFormDeleteRecomputesTheItemsOwnInvoice) {
  const QString s = supplier("مورد");
  // Two invoices of the same supplier, so that recomputing the wrong one would show.
  const QString a = invoice(s, AppCurrency::usd, 30);
  const QString b = invoice(s, AppCurrency::usd, 70);
  auto itemsOfB = scope->get(invoiceItemsProvider, b);
  // invoice() gave it a single item of 70, so the first entry is the one to delete.
  const QString itemOfB = valueOf(itemsOfB).at(0).id;
  auto form = scope->get(invoiceItemFormProvider, {});
  // The form receives just the item's id, so the invoice to recompute has to come from the item's
  // row. An empty text means the delete succeeded.
  EXPECT_EQ(failureOf(form->submitDelete(itemOfB)), "");
  // The total of b falls from 70 to 0 with its last item, and a keeps its 30.
  EXPECT_EQ(valueOf(scope->get(invoiceByIdProvider, b))->totalAmount, 0);
  EXPECT_EQ(valueOf(scope->get(invoiceByIdProvider, a))->totalAmount, 30);
  EXPECT_TRUE(valueOf(itemsOfB).empty());

  // Deleting the item again fails as a missing record. Here the future itself fails and the state
  // holds the error too, unlike submitAddAndReturnId, whose future completes with no id.
  EXPECT_EQ(QString::fromStdString(failureOf(form->submitDelete(itemOfB))), MissingRecordException::text());
  EXPECT_TRUE(form->state().hasError());
}

}  // namespace
}  // namespace korvane::test
