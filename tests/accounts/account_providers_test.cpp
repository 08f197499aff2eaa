// The funder payment and conversion providers over a database file: the live
// lists, the local total received, and the form notifiers' states.

#include <gtest/gtest.h>

#include <QTest>

#include "core/database/missing_record_exception.h"
#include "database/database_test_util.h"
#include "features/conversions/presentation/conversion_providers.h"
#include "features/payments/presentation/funder_payment_providers.h"
#include "features/projects/presentation/project_providers.h"
#include "shared_providers/database_providers.h"

namespace korvane::test {
namespace {

// Drives the form notifiers against a real database and watches the list and total providers
// follow. A submit is awaited for its own outcome, while the watched states are polled with
// qWaitFor, which keeps the event loop running until the new value arrives. The pointer returned
// by scope->get keeps a family member alive, so a test holds it for as long as it needs the state.
// SetUp stores one project, and the payments and conversions of all the tests belong to it.
const QString kProject = QStringLiteral("p1");

class AccountProvidersTest : public TempDirTest {
 protected:
  void SetUp() override {
    scope = std::make_unique<ProviderScope>();
    // Comes before the first db() call, so that the database is opened at the test's own path.
    scope->overrideWithValue(databaseFilePathProvider, path("korvane.sqlite"));
    await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p1")); }));
  }
  // db() and scope->get must not be used after this, since they go through the pointer cleared
  // here.
  void TearDown() override { scope.reset(); }
  AppDatabase& db() { return scope->read(databaseProvider); }

  // Waits until the provider has a value and is not reloading, then returns a copy, so a caller
  // may keep or loop over it while the provider moves on. EXPECT is used because ASSERT cannot
  // stand in a function that returns a value.
  template <typename Value>
  static auto valueOf(const std::shared_ptr<Value>& provider) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return provider->state().hasValue() && !provider->state().isLoading(); }));
    return *provider->state().value();
  }
  // Counts queued operations of any kind and table, so an expected number covers all the
  // successful writes of a test so far.
  int outboxCount() {
    return int(await(db().run([](Tx& tx) {
                 return tx.scalar<qint64>("SELECT COUNT(*) FROM pending_operations");
               })).value_or(0));
  }
  // Payments made here differ in amount and currency alone. The future is handed back unawaited,
  // which lets a test look at the notifier while the submit is still running.
  QFuture<void> pay(FunderPaymentFormNotifier& form, double amount, AppCurrency currency) {
    return form.submitAdd({.amount = amount,
                           .currency = currency,
                           .date = QDateTime(QDate(2024, 4, 20), QTime(12, 0)),
                           .projectId = kProject});
  }

  std::unique_ptr<ProviderScope> scope;
};

TEST_F(AccountProvidersTest, TheTotalReceivedIsSummedPerCurrencyAtEveryChange) {
  auto total = scope->get(funderPaymentsTotalProvider, kProject);
  EXPECT_EQ(valueOf(total), (DualAmount{0, 0}));

  auto form = scope->get(funderPaymentFormProvider, {});
  await(pay(*form, 100, AppCurrency::usd));
  await(pay(*form, 50, AppCurrency::usd));
  await(pay(*form, 1000000, AppCurrency::syp));
  // 100 + 50 dollars give 150, and the million pounds stay in their own half: nothing is converted
  // between the currencies.
  ASSERT_TRUE(QTest::qWaitFor([&] { return total->state().value() == DualAmount{150, 1000000}; }));

  auto payments = scope->get(funderPaymentsProvider, kProject);
  const auto list = valueOf(payments);
  ASSERT_EQ(list.size(), 3u);
  await(form->submitDelete(list[0].id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return valueOf(payments).size() == 2; }));
  // The three payments share one date, so the test does not assume which comes first and works out
  // the rest from the deleted one. Deleting the 100 dollars leaves {50, 1000000}; deleting the
  // pounds leaves {150, 0}.
  const DualAmount left =
      list[0].currency == AppCurrency::syp ? DualAmount{150, 0} : DualAmount{150 - list[0].amount, 1000000};
  ASSERT_TRUE(QTest::qWaitFor([&] { return total->state().value() == left; }));

  // Family members are shared per project id and go when unwatched.
  EXPECT_EQ(scope->get(funderPaymentsTotalProvider, kProject), total);
  // This is the last pointer to the member, the one from the comparison above having been a
  // temporary, so the scope must let the member go at once.
  total.reset();
  EXPECT_FALSE(scope->familyMemberExists(funderPaymentsTotalProvider, kProject));
}

TEST_F(AccountProvidersTest, PaymentsAndConversionsMoveTheProjectTotalsAtTheNextRevision) {
  auto totals = scope->get(projectTotalsProvider, kProject);
  // {-1, -1} stands for totals not loaded yet. It equals none of the pairs awaited below, so a
  // wait cannot end early on it.
  auto received = [&] { return totals->state().value() ? totals->state().value()->received : DualAmount{-1, -1}; };
  auto balance = [&] { return totals->state().value() ? totals->state().value()->balance : DualAmount{-1, -1}; };
  ASSERT_TRUE(QTest::qWaitFor([&] { return received() == DualAmount{0, 0}; }));

  auto form = scope->get(funderPaymentFormProvider, {});
  await(pay(*form, 100, AppCurrency::usd));
  await(pay(*form, 2000, AppCurrency::syp));
  ASSERT_TRUE(QTest::qWaitFor([&] { return received() == DualAmount{100, 2000}; }));

  // Dollars sold for pounds: the balance moves both ways at once.
  auto conversions = scope->get(conversionFormProvider, {});
  // Selling 10 dollars at 130 brings 1300 pounds: the balance goes from {100, 2000} to {90, 3300},
  // and the received amounts are not part of it.
  await(conversions->submitAdd({.amountSyp = 1300,
                                .amountUsd = 10,
                                .date = QDateTime(QDate(2024, 4, 21), QTime(12, 0)),
                                .projectId = kProject,
                                .rate = 130,
                                .type = ConversionType::sellUsd}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return balance() == DualAmount{90, 3300}; }));

  auto payments = scope->get(funderPaymentsProvider, kProject);
  ASSERT_TRUE(QTest::qWaitFor([&] { return valueOf(payments).size() == 2; }));
  // Loops over a copy of the list, so the deletion inside the body cannot change what is being
  // walked.
  for (const FunderPayment& p : valueOf(payments)) {
    if (p.currency == AppCurrency::usd) await(form->submitDelete(p.id));
  }
  // Deleting the 100 dollars leaves the sale of 10 standing, so the dollar balance falls to 0 - 10
  // = -10; a negative balance is reported as it is.
  ASSERT_TRUE(QTest::qWaitFor([&] { return received() == DualAmount{0, 2000}; }));
  // Needs no wait of its own: received and balance are read from the same totals value, so they
  // change together.
  EXPECT_EQ(balance(), (DualAmount{-10, 3300}));
}

TEST_F(AccountProvidersTest, FunderPaymentFormGoesThroughLoadingToDataOrError) {
  auto form = scope->get(funderPaymentFormProvider, {});
  EXPECT_FALSE(form->state().isLoading());
  EXPECT_FALSE(form->state().hasError());

  std::vector<SubmitState::Kind> kinds;
  // Records the kind at each change from here on. The list is compared before the next submit,
  // which would add its own entries.
  QObject::connect(form.get(), &NotifierBase::changed, [&] { kinds.push_back(form->state().kind()); });
  auto added = pay(*form, 10, AppCurrency::usd);
  // The loading state is set inside the submit call itself, before the event loop runs again, so a
  // form can show it at once.
  EXPECT_TRUE(form->state().isLoading());
  // An empty text means the submit succeeded.
  EXPECT_EQ(failureOf(added), "");
  EXPECT_EQ(kinds, (std::vector{SubmitState::Kind::loading, SubmitState::Kind::data}));

  // A refused amount is an error state with the rule's message; nothing queued.
  auto refused = pay(*form, 0, AppCurrency::usd);
  EXPECT_EQ(failureOf(refused), "قيمة الدفعة يجب ان تكون أكبر من صفر");
  EXPECT_TRUE(form->state().hasError());
  EXPECT_EQ(QString::fromStdString(form->state().errorText()), "قيمة الدفعة يجب ان تكون أكبر من صفر");

  auto payments = scope->get(funderPaymentsProvider, kProject);
  const FunderPayment stored = valueOf(payments).at(0);
  // Starts from the error state left by the refused amount and shows that a successful submit
  // clears it. The stored record is passed along with the new values.
  EXPECT_EQ(failureOf(form->submitEdit(stored, {.amount = 20, .currency = AppCurrency::syp, .date = stored.date})), "");
  EXPECT_FALSE(form->state().hasError());
  ASSERT_TRUE(QTest::qWaitFor([&] { return valueOf(payments).at(0).amount == 20; }));
  EXPECT_EQ(valueOf(payments).at(0).currency, AppCurrency::syp);

  EXPECT_EQ(QString::fromStdString(failureOf(form->submitDelete(QStringLiteral("nobody")))),
            MissingRecordException::text());
  EXPECT_TRUE(form->state().hasError());
  // One for the add and one for the edit; the refused amount and the delete of an unknown id queue
  // nothing.
  EXPECT_EQ(outboxCount(), 2);
}

TEST_F(AccountProvidersTest, ASubmissionOutlivesItsFormNotifier) {
  auto form = scope->get(conversionFormProvider, {});
  auto running = form->submitAdd({.amountSyp = 1300000,
                                  .amountUsd = 100,
                                  .date = QDateTime(QDate(2024, 4, 20), QTime(12, 0)),
                                  .projectId = kProject,
                                  .rate = 13000,
                                  .type = ConversionType::buyUsd});
  // Drops the last pointer while the submit is under way, as closing a form would. The future must
  // still finish, and its operation must still be queued.
  form.reset();
  EXPECT_FALSE(scope->familyMemberExists(conversionFormProvider, std::monostate{}));
  EXPECT_EQ(failureOf(running), "");
  EXPECT_EQ(outboxCount(), 1);
}

TEST_F(AccountProvidersTest, ConversionsFollowTheTableAndTheFormReportsTheRule) {
  auto conversions = scope->get(conversionsProvider, kProject);
  EXPECT_TRUE(valueOf(conversions).empty());
  auto form = scope->get(conversionFormProvider, {});

  // Date and type are left out, yet the message is the one about the numbers, here the zero
  // pounds.
  auto refused = form->submitAdd({.amountSyp = 0, .amountUsd = 100, .projectId = kProject, .rate = 13000});
  EXPECT_EQ(failureOf(refused), "يرجى إدخال قيم صحيحة");
  EXPECT_TRUE(form->state().hasError());

  // Uses the notifier that has just failed, so its error must give way to the new result.
  await(form->submitAdd({.amountSyp = 1300000,
                         .amountUsd = 100,
                         .date = QDateTime(QDate(2024, 4, 20), QTime(12, 0)),
                         .projectId = kProject,
                         .rate = 13000,
                         .type = ConversionType::buyUsd}));
  EXPECT_FALSE(form->state().hasError());
  ASSERT_TRUE(QTest::qWaitFor([&] { return valueOf(conversions).size() == 1; }));
  // A copy of the record, still usable for the edit and the delete after the list has changed.
  const Conversion stored = valueOf(conversions).at(0);
  EXPECT_EQ(stored.type, ConversionType::buyUsd);

  await(form->submitEdit(
      stored,
      {.amountSyp = 1400000, .amountUsd = 100, .date = stored.date, .rate = 14000, .type = ConversionType::sellUsd}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return valueOf(conversions).at(0).type == ConversionType::sellUsd; }));
  EXPECT_EQ(valueOf(conversions).at(0).rate, 14000);

  await(form->submitDelete(stored.id));
  ASSERT_TRUE(QTest::qWaitFor([&] { return valueOf(conversions).empty(); }));
  // Add, edit and delete make one entry each; the refused add made none.
  EXPECT_EQ(outboxCount(), 3);
}

}  // namespace
}  // namespace korvane::test
