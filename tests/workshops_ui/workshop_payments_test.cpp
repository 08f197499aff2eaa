// The payments tab and the workshop payment form.

#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_table.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/search_box.h"
#include "core/widgets/table_query.h"
#include "features/workshops/presentation/workshop_payment_modal_form.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "workshop_ui_fixture.h"

namespace korvane::test {
namespace {

// Covers the payments table with its search and footer, and the form that adds or edits a payment.
// The tests reach the form in three ways: Alt+N on the screen, the screen's edit call, or opening
// it directly over the window. The form gets its buttons some time after it appears, so the tests
// wait for them before clicking. Results are read from the screen's list, from the stored row or
// from the toasts, depending on what the step should change.
class WorkshopPaymentsTest : public WorkshopUiTest {
 protected:
  // Null when the screen never appears. Leaving the loading mode does not promise any rows, so
  // callers wait for the count they seeded.
  WorkshopPaymentsScreen* openPayments() {
    go(QStringLiteral("/project/p1/workshop/w1/payments"));
    auto* screen = waitFor<WorkshopPaymentsScreen>();
    if (screen) waitUntil([&] { return screen->table()->mode() != AppTable::Mode::loading; });
    return screen;
  }
  // With no workshop to pay, the form shows a hint and has no actions, so either one ends the
  // wait. Waiting for the actions alone would run into the timeout in that case.
  WorkshopPaymentModalForm* openForm(std::optional<QString> workshopId = std::nullopt) {
    WorkshopPaymentModalForm::open(h->window.get(), scope(), "p1", workshopId, std::nullopt);
    auto* form = waitFor<WorkshopPaymentModalForm>();
    if (form) waitUntil([&] { return form->actions() || form->noWorkshopsHint(); });
    return form;
  }
  // Empty when no such row exists; the callers dereference it, so they must pass an id they have
  // seeded.
  std::optional<WorkshopPaymentRow> payment(const QString& id) {
    return selectOne<WorkshopPaymentRow>("SELECT * FROM workshop_payments WHERE id = ?", id);
  }
};

TEST_F(WorkshopPaymentsTest, TableSearchAndFooterOverAllPayments) {
  start();
  seedBase();
  seedPayment("a", 100, AppCurrency::usd, QDate(2024, 1, 5), QStringLiteral("دفعة أولى"));
  seedPayment("b", 500000, AppCurrency::syp, QDate(2024, 2, 5));
  // This dollar payment carries the word for the pound in its note, so the search below has to
  // match notes as well as currencies.
  seedPayment("c", 20, AppCurrency::usd, QDate(2024, 3, 5), QStringLiteral("سوري الأصل"));
  auto* screen = openPayments();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 3; }));
  EXPECT_EQ(screen->shownPayments()[0].id, "c");  // newest date first
  QStringList headers;
  for (const auto& c : screen->table()->config().columns) headers << c.label;
  EXPECT_EQ(headers, (QStringList{"التاريخ", "العملة", "المبلغ المدفوع", "ملاحظة"}));
  ASSERT_NE(screen->addButton(), nullptr);
  EXPECT_EQ(screen->addButton()->label(), "+ إضافة دفعة جديدة");
  shotOf("workshop_payments_1280x720");

  // "سوري" keeps the pound payment and the note that contains the word.
  screen->query()->search("سوري");
  settle();
  QStringList ids;
  for (const auto& p : screen->shownPayments()) ids << p.id;
  // Payment a matches by neither currency nor note and drops out; the other two keep the
  // newest-first order.
  EXPECT_EQ(ids, (QStringList{"c", "b"}));
  // The footer still totals every payment.
  auto* badge = screen->table()->findChild<CurrencyDualBadge*>();
  ASSERT_NE(badge, nullptr);
  // 100 + 20 = 120: payment a still counts although the search hides it. A total of the shown rows
  // would be 20.
  EXPECT_EQ(badge->usdText(), "120 $");
  EXPECT_EQ(badge->sypText(), "500,000 ل.س");

  screen->query()->search("لا شيء");
  settle();
  auto* none = screen->table()->findChild<EmptyState*>();
  ASSERT_NE(none, nullptr);
  // A search without a match has its own title, distinct from the one for a workshop with no
  // payments.
  EXPECT_EQ(none->title(), "لا نتائج مطابقة");
  // Clears the search so that the narrow screenshot shows the rows again.
  screen->query()->search("");
  settle();
  resize({600, 900});
  shotOf("workshop_payments_600x900");
}

TEST_F(WorkshopPaymentsTest, NoPaymentsShowsItsEmptyState) {
  start();
  seedBase();
  auto* screen = openPayments();
  ASSERT_NE(screen, nullptr);
  // No search is active here, so the empty state speaks of missing payments and not of missing
  // matches.
  auto* empty = screen->table()->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), "لا يوجد دفعات");
  EXPECT_EQ(empty->subtitle(), "لم يتم تسجيل أي دفعات لهذا المهني بعد.");
}

TEST_F(WorkshopPaymentsTest, ReadOnlyProjectKeepsSearchButHidesAddAndRowActions) {
  start();
  seedBase(QStringLiteral("منتهي"));
  seedPayment("a", 100, AppCurrency::usd, QDate(2024, 1, 5));
  auto* screen = openPayments();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 1; }));
  EXPECT_EQ(screen->addButton(), nullptr);
  // Searching changes nothing, so it stays available in a read-only project.
  EXPECT_TRUE(screen->searchBox()->isVisible());
  EXPECT_FALSE(static_cast<bool>(screen->table()->config().rowActionsBuilder));
  // The shortcut is checked too, since it opens the form without the hidden button.
  altN();
  EXPECT_EQ(find<WorkshopPaymentModalForm>(), nullptr);
}

TEST_F(WorkshopPaymentsTest, AltNAddsAPaymentAfterNamingEveryMissingField) {
  start();
  seedBase();
  auto* screen = openPayments();
  ASSERT_NE(screen, nullptr);
  altN();
  auto* form = waitFor<WorkshopPaymentModalForm>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(waitUntil([&] { return form->actions() != nullptr; }));
  EXPECT_EQ(modalTitle(), "تسجيل دفعة لورشة");
  // Opened from a workshop's page, the form already has that workshop chosen.
  EXPECT_EQ(form->chosenWorkshopId(), "w1");
  EXPECT_EQ(form->dateField()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
  // The date starts as today, so it has to be emptied before it can count as missing.
  form->dateField()->setText("");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(form->dateField()->errorText(), "هذا الحقل مطلوب");
  EXPECT_EQ(form->currencyField()->errorText(), "اختر العملة");
  EXPECT_EQ(form->amountField()->errorText(), "هذا الحقل مطلوب");
  shotOf("workshop_payment_form_errors_1280x720");

  form->dateField()->setText("2024-05-01");
  choose(form->currencyField(), 2);
  EXPECT_EQ(form->amountField()->lineEdit()->suffixLabel()->text(), "ل.س");
  choose(form->currencyField(), 0);  // back to no choice changes nothing
  EXPECT_EQ(form->currencyField()->value(), AppCurrency::syp);
  // Zero is a filled field but not a valid payment, so it gets a message of its own. A contract
  // item's price, by contrast, may be 0.
  retype(form->amountField()->lineEdit(), "0");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(form->amountField()->errorText(), "يجب ان تكون أكبر من صفر");
  retype(form->amountField()->lineEdit(), "250000");
  // The spaces around the note must be gone once it is saved.
  retype(form->noteField()->lineEdit(), "  دفعة  ");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 1; }));
  EXPECT_EQ(find<WorkshopPaymentModalForm>(), nullptr);
  const WorkshopPayment saved = screen->shownPayments()[0];
  EXPECT_EQ(saved.amount, 250000);
  EXPECT_EQ(saved.currency, AppCurrency::syp);
  // The form takes only a date; the payment is stored at noon of that day.
  EXPECT_EQ(saved.date, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
  EXPECT_EQ(saved.note, "دفعة");
  EXPECT_EQ(saved.workshopId, "w1");
}

TEST_F(WorkshopPaymentsTest, EditKeepsAnUntouchedAmountAndTheWorkshopFixed) {
  start();
  seedBase();
  // Three decimals, of which the form shows two: saving the displayed 10.13 would alter the stored
  // amount.
  seedPayment("a", 10.127, AppCurrency::usd, QDate(2024, 1, 5), QStringLiteral("قديمة"));
  auto* screen = openPayments();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 1; }));
  screen->editPayment(screen->shownPayments()[0]);
  auto* form = waitFor<WorkshopPaymentModalForm>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(waitUntil([&] { return form->actions() != nullptr; }));
  EXPECT_EQ(modalTitle(), "تعديل دفعة الورشة");
  EXPECT_EQ(form->amountField()->text(), "10.13");
  // A saved payment cannot be moved to another workshop.
  EXPECT_FALSE(form->workshopField()->isEnabled());
  EXPECT_EQ(form->dateField()->text(), "2024-01-05");
  retype(form->noteField()->lineEdit(), "معدلة");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return find<WorkshopPaymentModalForm>() == nullptr; }));
  // Only the note was retyped, so the amount must keep its third decimal.
  EXPECT_DOUBLE_EQ(payment("a")->amount, 10.127);
  EXPECT_EQ(payment("a")->note, "معدلة");
}

TEST_F(WorkshopPaymentsTest, ADateOutsideTheRangeIsRefusedInAToast) {
  start();
  seedBase();
  // One day before the first allowed year. The row is seeded straight into the database, so the
  // form opens with a date that it will refuse to save.
  seedPayment("a", 10, AppCurrency::usd, QDate(2019, 12, 31));
  auto* screen = openPayments();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 1; }));
  screen->editPayment(screen->shownPayments()[0]);
  auto* form = waitFor<WorkshopPaymentModalForm>();
  ASSERT_TRUE(waitUntil([&] { return form->actions() != nullptr; }));
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
  EXPECT_TRUE(toasts(ToastType::error).contains("التاريخ يجب أن يكون بين 2020 و2100"));
  // The refusal leaves the form open, so the date can still be corrected.
  EXPECT_NE(find<WorkshopPaymentModalForm>(), nullptr);
}

TEST_F(WorkshopPaymentsTest, DeleteAsksAndConfirmsWithAToastAndAFailureShowsAnError) {
  start();
  seedBase();
  seedPayment("a", 10, AppCurrency::usd, QDate(2024, 1, 5));
  seedPayment("b", 20, AppCurrency::usd, QDate(2024, 1, 6));
  auto* screen = openPayments();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 2; }));
  // Only opens the question; the row is removed after the answer.
  screen->deletePayment("a");
  auto* dialog = waitFor<ConfirmDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->messageLabel()->text(), "حذف هذه الدفعة؟");
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return toasts(ToastType::success).contains("تم حذف الدفعة"); }));

  // Marks the row as deleted behind the screen's back, so the delete that follows finds no live
  // payment and has to report an error.
  await(db().transaction([](Tx& tx) { tx.execute("UPDATE workshop_payments SET is_deleted = 1 WHERE id = 'b'"); }));
  screen->deletePayment("b");
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
}

TEST_F(WorkshopPaymentsTest, FormWithoutWorkshopsShowsOnlyTheHintAndPreselectsTheNewest) {
  start();
  // A project without a workshop, so there is nothing the payment could belong to.
  seedProject();
  auto* form = openForm();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->noWorkshopsHint(), nullptr);
  EXPECT_EQ(form->noWorkshopsHint()->text(), "أضف ورشة أولاً من صفحة \"الورشات\"");
  EXPECT_EQ(form->actions(), nullptr);
  shotOf("workshop_payment_form_no_workshops_1280x720");
  // Ends the first shell so that the second half starts afresh with workshops seeded. The form
  // pointer belongs to the old window and must not be used until it is assigned again.
  h.reset();

  start();
  seedProject();
  seedWorkshop("old", "قديمة", "", 1);
  seedWorkshop("new", "جديدة", "", 2);
  form = openForm();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(form->actions(), nullptr);
  // No workshop was passed in, so the form picks the one seeded with the later position, 2 over 1.
  EXPECT_EQ(form->chosenWorkshopId(), "new");
  // For a new payment the choice stays open, unlike when editing one.
  EXPECT_TRUE(form->workshopField()->isEnabled());
  shotOf("workshop_payment_form_1280x720");
}

}  // namespace
}  // namespace korvane::test
