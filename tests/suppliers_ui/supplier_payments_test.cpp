// The payments tab of a supplier and the supplier payment form, driven with
// events inside the shell, wide and narrow.

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>

#include "core/widgets/app_fields.h"
#include "core/widgets/app_table.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/row_actions.h"
#include "features/suppliers/presentation/supplier_payment_modal_form.h"
#include "features/suppliers/presentation/supplier_screens.h"
#include "suppliers_ui/supplier_ui_fixture.h"

namespace korvane::test {
namespace {

// The usual order is open(), then addPayment() for the rows a test wants, then goPayments().
// screen() and form() search the window on each call and give null when nothing of that type is
// there, so a test sees a form close by calling form() again.
class SupplierPaymentsTest : public SupplierUiTest {
 protected:
  void open(QSize size = {1280, 800}, const QString& status = QStringLiteral("نشط")) {
    // The order counts: start() makes the shell and its database, and the supplier row names
    // project P1, so the project is written before it.
    start(size);
    seedProject(status);
    seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"));
  }
  void goPayments() {
    go(QStringLiteral("/project/P1/supplier/S1/payments"));
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr; }));
  }
  SupplierPaymentsScreen* screen() { return find<SupplierPaymentsScreen>(); }
  QStringList notes() {
    QStringList out;
    // Cell 3 of a row's texts is the note, shown as "—" when the payment has none. The result
    // keeps the order of shownPayments().
    for (const SupplierPayment& p : screen()->shownPayments()) out << supplierPaymentRowTexts(p).at(3);
    return out;
  }
  void chooseOnRow(int row, RowAction action) { chooseRowAction(screen()->table(), row, action); }
  SupplierPaymentModalForm* form() { return find<SupplierPaymentModalForm>(); }
};

TEST_F(SupplierPaymentsTest, ListsPaymentsWithTheirTotalWideAndNarrow) {
  for (const QSize size : {QSize(1280, 800), QSize(600, 1000)}) {
    open(size);
    addPayment(100, AppCurrency::usd, QStringLiteral("دفعة أولى"), noon(2024, 4, 1));
    addPayment(250000, AppCurrency::syp, QString(), noon(2024, 5, 1));
    goPayments();
    ASSERT_TRUE(waitFor([&] { return screen()->shownPayments().size() == 2; }));
    // Newest first: the payment of 1 May has no note and comes before the one of 1 April.
    EXPECT_EQ(notes(), QStringList({"—", "دفعة أولى"}));
    // Search filters the rows only; the footer keeps every payment.
    screen()->query().search(QStringLiteral("سوري"));
    h->settle();
    // The word hits the payment in Syrian pounds, whose note is empty, so the match comes from
    // another part of the row than the note.
    EXPECT_EQ(notes(), QStringList({"—"}));
    const auto& footer = screen()->table()->config().footerCells;
    ASSERT_EQ(footer.size(), 2);
    // The test deletes this widget itself once both sums are read, so nothing may return between
    // the null check and the delete.
    auto* badge = qobject_cast<CurrencyDualBadge*>(footer.at(1).child());
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->usdText().contains("100"));
    EXPECT_TRUE(badge->sypText().contains("250,000"));
    delete badge;
    screen()->query().search({});
    h->settle();
    ASSERT_NE(button("+ إضافة دفعة جديدة"), nullptr);
    shotAt(QStringLiteral("supplier_payments"));
    // The old shell goes before the next round, because start() builds the new one before its
    // assignment to h would free the old.
    h.reset();
  }
}

TEST_F(SupplierPaymentsTest, AltNAddsAPaymentThroughTheForm) {
  open();
  goPayments();
  ASSERT_TRUE(waitFor([&] { return screen()->table()->mode() == AppTable::Mode::empty; }));
  EXPECT_EQ(screen()->table()->config().emptyState()->subtitle(), "لم يتم تسجيل أي دفعات لهذا المورد بعد.");
  altN();
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "تسجيل دفعة لمورد");
  // The form exists before its fields do: amountField() is null until the form has filled itself,
  // so the fields are touched after this wait.
  ASSERT_TRUE(waitFor([&] { return form()->amountField() != nullptr; }));
  EXPECT_EQ(form()->chosenSupplier(), std::optional<QString>("S1"));
  EXPECT_EQ(form()->currencyField()->comboBox()->itemText(1), "$ دولار");
  save(form()->actions());
  EXPECT_EQ(form()->currencyField()->errorText(), std::optional<QString>("اختر العملة"));
  EXPECT_EQ(form()->amountField()->errorText(), std::optional<QString>("هذا الحقل مطلوب"));
  // A zero gets past the required check and must be stopped by the one for its size. With a
  // currency picked, the amount is what still holds the save back.
  typeText(form()->amountField()->lineEdit(), QStringLiteral("0"));
  pick(form()->currencyField()->comboBox(), 1);
  h->settle();
  save(form()->actions());
  EXPECT_EQ(form()->amountField()->errorText(), std::optional<QString>("يجب ان تكون أكبر من صفر"));
  // setText() replaces the "0"; typeText() adds to what the field holds, which would make "01500".
  form()->amountField()->setText(QStringLiteral("1500"));
  typeText(form()->noteField()->lineEdit(), QStringLiteral("  نقداً "));
  shotAt(QStringLiteral("supplier_payment_form"));
  save(form()->actions());
  ASSERT_TRUE(waitFor([&] { return form() == nullptr; }));
  // The note was typed with blanks around it and is stored without them. The currency is stored as
  // its Arabic word, and invoice_id stays null because the form was opened for a supplier, with no
  // invoice involved.
  EXPECT_EQ(count("SELECT COUNT(*) FROM supplier_payments WHERE amount = 1500 AND currency = 'دولار' "
                  "AND note = 'نقداً' AND supplier_id = 'S1' AND invoice_id IS NULL"),
            1);
  ASSERT_TRUE(waitFor([&] { return screen()->shownPayments().size() == 1; }));
}

TEST_F(SupplierPaymentsTest, AnUntouchedEditKeepsTheStoredAmountAndTheSupplier) {
  open();
  addPayment(10.127, AppCurrency::usd, QStringLiteral("قديمة"));
  goPayments();
  ASSERT_TRUE(waitFor([&] { return screen()->shownPayments().size() == 1; }));
  chooseOnRow(0, RowAction::edit);
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "تعديل دفعة المورد");
  ASSERT_TRUE(waitFor([&] { return form()->amountField() != nullptr; }));
  // The field shows 10.127 rounded to two places. If the save took this text as the new amount,
  // 10.13 would be written and the comparison below would fail.
  EXPECT_EQ(form()->amountField()->text(), "10.13");
  EXPECT_FALSE(form()->supplierField()->isEnabled());
  typeText(form()->noteField()->lineEdit(), QStringLiteral(" جداً"));
  save(form()->actions());
  ASSERT_TRUE(waitFor([&] { return form() == nullptr; }));
  // Finding the row by its new note proves that the edit was saved; with no such row the value
  // falls back to -1 and the comparison fails.
  const double amount = await(db().run([](Tx& tx) {
                          return tx.scalar<double>("SELECT amount FROM supplier_payments WHERE note = 'قديمة جداً'");
                        })).value_or(-1);
  EXPECT_DOUBLE_EQ(amount, 10.127);
}

TEST_F(SupplierPaymentsTest, DeleteAsksThenToasts) {
  open();
  addPayment(100, AppCurrency::usd);
  goPayments();
  ASSERT_TRUE(waitFor([&] { return screen()->shownPayments().size() == 1; }));
  chooseOnRow(0, RowAction::remove);
  answer(true);
  // The toast and the emptied list may arrive at different moments, so each has its own wait.
  ASSERT_TRUE(waitFor([&] { return toasts(ToastType::success).contains("تم حذف الدفعة"); }));
  ASSERT_TRUE(waitFor([&] { return screen()->shownPayments().isEmpty(); }));
}

TEST_F(SupplierPaymentsTest, ReadOnlyProjectHidesAddAndRowActions) {
  open({600, 900}, QStringLiteral("منتهي"));
  addPayment(100, AppCurrency::usd);
  goPayments();
  ASSERT_TRUE(waitFor([&] { return screen()->shownPayments().size() == 1; }));
  EXPECT_EQ(button("+ إضافة دفعة جديدة"), nullptr);
  // With an empty builder the table has no row actions to make, so chooseOnRow() would fail in
  // this project.
  EXPECT_FALSE(screen()->table()->config().rowActionsBuilder);
  altN();
  EXPECT_EQ(form(), nullptr);
  shotAt(QStringLiteral("supplier_payments_read_only"));
}

TEST_F(SupplierPaymentsTest, AProjectWithoutSuppliersShowsOnlyTheHint) {
  // start() and seedProject() are called directly because open() would add a supplier.
  start();
  seedProject();
  go(QStringLiteral("/project/P1/suppliers"));
  SupplierPaymentModalForm::open(h->page(), scope(), kProject, std::nullopt, std::nullopt);
  settleDb();
  ASSERT_NE(form(), nullptr);
  ASSERT_TRUE(waitFor([&] { return form()->noSupplierHint() != nullptr; }));
  EXPECT_EQ(form()->noSupplierHint()->text(), "أضف مورد أولاً من صفحة \"التوريدات\"");
  // With the hint in place there is no save row at all, so save(form()->actions()) has nothing to
  // press here.
  EXPECT_EQ(form()->actions(), nullptr);
}

}  // namespace
}  // namespace korvane::test
