// The workshop providers over a database file: shared family members, the
// workshop by id that the frame is built from, the form notifiers' states,
// and contract units that follow the option lists.

#include <gtest/gtest.h>

#include "core/database/missing_record_exception.h"
#include "features/meta/data/meta_providers.h"
#include "features/workshops/domain/workshop_validation_exception.h"
#include "workshops/workshop_provider_fixture.h"

namespace korvane::test {
namespace {

// Option lists that the test replaces, as a refresh from the server would.
// Option lists that the test sets, as a refresh from the server would.
class SettableMetaEnums : public MetaEnums {
 public:
  using MetaEnums::MetaEnums;
  // Lets a test set the state from outside; what depends on the option lists then sees a normal
  // state change.
  void replace(AppEnums enums) { setState(std::move(enums)); }
};

// A family member lives as long as someone holds it. Two requests for "w1" give the same object,
// and the handle on "w2" does not keep "w1" alive.
TEST_F(WorkshopProvidersTest, FamilyMembersAreSharedByIdAndDisposedWithTheirLastHolder) {
  auto a = scope->get(workshopContractItemsProvider, QStringLiteral("w1"));
  auto b = scope->get(workshopContractItemsProvider, QStringLiteral("w1"));
  auto c = scope->get(workshopContractItemsProvider, QStringLiteral("w2"));
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  a.reset();
  // b still holds the member after a is gone; only the second reset removes it.
  EXPECT_TRUE(scope->familyMemberExists(workshopContractItemsProvider, QStringLiteral("w1")));
  b.reset();
  EXPECT_FALSE(scope->familyMemberExists(workshopContractItemsProvider, QStringLiteral("w1")));
  EXPECT_STREQ(workshopContractItemsProvider.name, "workshopContractItemsProvider");
}

TEST_F(WorkshopProvidersTest, WorkshopByIdFollowsTheRowAndIsNoneOnceDeleted) {
  // The handle is kept for the whole test, so the same notifier serves the add, the edit and the
  // delete.
  auto form = scope->get(workshopFormProvider, {});
  await(form->submitAdd({.category = "دهان", .name = "ورشة الدهان", .projectId = kProject}));
  const Workshop added = projectWorkshops().at(0);
  auto byId = scope->get(workshopByIdProvider, added.id);
  EXPECT_EQ(valueOf(*byId), added);
  auto missing = scope->get(workshopByIdProvider, QStringLiteral("nope"));
  // An unknown id ends as a loaded value that is empty, not as an error and not as endless
  // loading.
  EXPECT_EQ(valueOf(*missing), std::nullopt);

  await(form->submitEdit(added, {.category = "دهان", .name = "ورشة الدهان الجديدة"}));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The value is an optional inside an optional: the outer one says that something was
        // loaded, the inner one that the workshop exists. Both are checked before the name is
        // read.
        return byId->state().value() && *byId->state().value() &&
               (**byId->state().value()).name == "ورشة الدهان الجديدة";
      },
      10000));
  await(form->submitDelete(added.id));
  // Waits for a loaded but empty value. An outer optional without a value would mean nothing was
  // loaded, which is no proof of the delete.
  EXPECT_TRUE(QTest::qWaitFor([&] { return byId->state().value() && !*byId->state().value(); }, 10000));
}

TEST_F(WorkshopProvidersTest, FormNotifierGoesThroughLoadingToDataOrTheError) {
  auto form = scope->get(workshopFormProvider, {});
  // A form that has not been submitted counts as done, not as loading, so a screen can tell that
  // it is idle.
  EXPECT_TRUE(form->state().hasValue());
  EXPECT_FALSE(form->state().isLoading());

  std::vector<std::string> seen;
  QObject::connect(form.get(), &NotifierBase::changed, [&] {
    // Loading is tested first, so a state that is loading is recorded as such even if it still
    // carries an earlier value or error.
    seen.push_back(form->state().isLoading()  ? "loading"
                   : form->state().hasError() ? "error " + form->state().errorText()
                                              : "data");
  });
  QFuture<void> ok = form->submitAdd({.category = "", .name = "ورشة", .projectId = kProject});
  // The state changes before submitAdd() returns, which lets a screen block a second tap at once.
  EXPECT_TRUE(form->state().isLoading());
  await(ok);
  const std::string duplicate = WorkshopValidationException::duplicate().toStdString();
  // Same project, category and name as the workshop just added, hence a duplicate.
  EXPECT_EQ(failureOf(form->submitAdd({.category = "", .name = "ورشة", .projectId = kProject})), duplicate);
  EXPECT_EQ(failureOf(form->submitDelete(QStringLiteral("nope"))), MissingRecordException::text().toStdString());
  // Three submits give six entries: each goes through loading exactly once and then to its result,
  // with no extra signal in between.
  EXPECT_EQ(seen, (std::vector<std::string>{"loading", "data", "loading", "error " + duplicate, "loading",
                                            "error " + MissingRecordException::text().toStdString()}));
}

TEST_F(WorkshopProvidersTest, ASaveFromAFormClosedMeanwhileStillWrites) {
  auto form = scope->get(workshopPaymentFormProvider, {});
  // The temporary handle lives until the end of the statement, so this notifier is not disposed
  // while its save runs.
  await(scope->get(workshopFormProvider, {})->submitAdd({.name = "ورشة", .projectId = kProject}));
  const Workshop w = projectWorkshops().at(0);
  // The future is kept without waiting, so the notifier can be dropped while the save is under
  // way.
  QFuture<void> saving = form->submitAdd({.amount = 10,
                                          .currency = AppCurrency::syp,
                                          .date = QDateTime(QDate(2024, 1, 2), QTime(12, 0)),
                                          .projectId = kProject,
                                          .workshopId = w.id});
  form.reset();  // the form closed: the notifier is disposed
  EXPECT_FALSE(scope->familyMemberExists(workshopPaymentFormProvider, {}));
  await(saving);
  auto payments = scope->get(workshopPaymentsProvider, w.id);
  const auto list = valueOf(*payments);
  // Stops the test here if the payment was not written, since the next lines index into the list.
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].amount, 10);
  EXPECT_EQ(list[0].currency, AppCurrency::syp);
}

TEST_F(WorkshopProvidersTest, ContractUnitsFollowTheOptionListsBeforeTheNextSave) {
  SettableMetaEnums* enums = nullptr;
  // The override is in place before the item form is first used. The scope owns the notifier; the
  // test only keeps a plain pointer, which stays null until the provider is first built.
  scope->overrideProvider(metaEnumsProvider, [&enums](ProviderRef& ref) -> std::unique_ptr<MetaEnums> {
    auto made = std::make_unique<SettableMetaEnums>(ref.scope().read(metaRemoteDataSourceProvider));
    enums = made.get();
    return made;
  });
  auto workshops = scope->get(workshopFormProvider, {});
  await(workshops->submitAdd({.name = "ورشة", .projectId = kProject}));
  const Workshop w = projectWorkshops().at(0);
  auto form = scope->get(contractItemFormProvider, {});
  // Returns an empty text when the item was saved, otherwise the error text.
  const auto add = [&](const QString& unit) {
    return failureOf(form->submitAdd(
        {.currency = AppCurrency::usd, .description = "بند", .unit = unit, .unitPrice = 1, .workshopId = w.id}));
  };
  const std::string invalid = WorkshopValidationException::unitInvalid().toStdString();
  EXPECT_EQ(add("م2"), "");
  EXPECT_EQ(add("قطعة"), invalid);
  // The saves above must have built the overridden provider; if they had not read the option
  // lists, there would be nothing to replace.
  ASSERT_NE(enums, nullptr);

  AppEnums server = AppEnums::defaults();
  // The new list drops "م2" and allows "قطعة", the reverse of what the two adds above showed.
  server.contractUnits = {QStringLiteral("قطعة")};
  enums->replace(server);
  EXPECT_EQ(scope->read(addContractItemUsecaseProvider).contractUnits(), server.contractUnits);
  EXPECT_EQ(scope->read(editContractItemUsecaseProvider).contractUnits(), server.contractUnits);
  // The same form handle is used as before the change, so an open form has to pick up the new
  // units without being reopened.
  EXPECT_EQ(add("قطعة"), "");
  EXPECT_EQ(add("م2"), invalid);
}

TEST_F(WorkshopProvidersTest, ServicesAreKeptAndRebuiltWithTheDatabase) {
  // Addresses are compared to show that the scope keeps one object per service. These pointers
  // must not be followed after the invalidation below.
  WorkshopRepository* repository = &scope->read(workshopRepositoryProvider);
  const AddWorkshopUsecase* add = &scope->read(addWorkshopUsecaseProvider);
  EXPECT_EQ(&scope->read(workshopRepositoryProvider), repository);
  EXPECT_EQ(&scope->read(addWorkshopUsecaseProvider), add);
  // The repositories and use cases hold on to the database they were built with, so invalidating
  // it has to remove them as well, not just the database.
  scope->invalidate(databaseProvider);
  EXPECT_FALSE(scope->exists(workshopRepositoryProvider));
  EXPECT_FALSE(scope->exists(addWorkshopUsecaseProvider));
  EXPECT_FALSE(scope->exists(workshopPaymentRepositoryProvider));
  // The rebuilt ones work on the new database object.
  await(scope->get(workshopFormProvider, {})->submitAdd({.name = "ورشة", .projectId = kProject}));
  // The project from SetUp is stored in the file, so it is still there for the new database object
  // to read.
  EXPECT_EQ(projectWorkshops().size(), 1u);
}

}  // namespace
}  // namespace korvane::test
