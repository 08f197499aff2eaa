// The invoice's page and the item form, driven with events inside the
// shell, wide and narrow.

#include <QComboBox>
#include <QLabel>

#include "core/utils/bidi_text.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_table.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/row_actions.h"
#include "features/suppliers/presentation/invoice_item_modal_form.h"
#include "features/suppliers/presentation/invoice_modal_form.h"
#include "features/suppliers/presentation/supplier_screens.h"
#include "suppliers_ui/supplier_ui_fixture.h"
#include "support/ui/visual_order.h"

namespace korvane::test {
namespace {

// Opens an invoice's page in the running shell and drives it with keys, clicks and form fields,
// checking the page against the database. open() starts the shell and seeds a project, a supplier
// and an invoice; items are added next, and goDetail() then navigates and waits for the table. The
// page follows database changes with a delay, so the checks after a write wait for it. Tests that
// go through variants reset h at the end of each round, so that the next open() starts afresh.
class InvoiceDetailTest : public SupplierUiTest {
 protected:
  // Gives back the id of the invoice, which goDetail() and storedTotal() need. The status decides
  // whether the page can be edited, and the currency how its total is shown.
  QString open(QSize size = {1280, 800}, const QString& status = QStringLiteral("نشط"),
               AppCurrency currency = AppCurrency::usd) {
    start(size);
    seedProject(status);
    seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"));
    return addInvoice(QStringLiteral("حديد 12"), currency, noon(2024, 3, 5));
  }
  // The table appears only some time after the navigation, and screen() is null until the page
  // exists. Call this before any helper that uses screen().
  void goDetail(const QString& id) {
    go(QStringLiteral("/project/P1/supplier/S1/invoices/invoice/") + id);
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr && screen()->itemsTable() != nullptr; }));
  }
  SupplierInvoiceDetailScreen* screen() { return find<SupplierInvoiceDetailScreen>(); }
  // Empty when the page shows no total, so that a check inside waitFor fails softly and is tried
  // again.
  QString totalText() {
    auto* total = screen()->body()->findChild<CurrencySingle*>();
    return total ? total->text() : QString();
  }
  void chooseOnRow(int row, RowAction action) { chooseRowAction(screen()->itemsTable(), row, action); }
  // Reads the column itself, past the page and its providers. A missing row gives -1, as 0 is a
  // real total.
  double storedTotal(const QString& id) {
    return await(db().run(
                     [id](Tx& tx) { return tx.scalar<double>("SELECT total_amount FROM invoices WHERE id = ?", id); }))
        .value_or(-1);
  }
};

TEST_F(InvoiceDetailTest, ShowsInfoItemsAndTotalWideAndNarrow) {
  for (const QSize size : {QSize(1280, 800), QSize(600, 1000)}) {
    const QString id = open(size, QStringLiteral("نشط"), AppCurrency::syp);
    addItem(id, QStringLiteral("قضبان"), 2, 150000);
    addItem(id, QStringLiteral("أسلاك"), 1.5, 1000);
    goDetail(id);
    ASSERT_TRUE(waitFor([&] { return screen()->itemsTable()->config().rowCount == 2; }));
    // 2 x 150000 + 1.5 x 1000 = 301500.
    EXPECT_EQ(screen()->grandTotal(), 301500);
    auto* info = screen()->body()->findChild<QLabel*>("invoiceInfo");
    ASSERT_NE(info, nullptr);
    // The date is wrapped to run left to right inside the Arabic line. Only the start is compared,
    // which leaves the label of the currency out.
    EXPECT_TRUE(info->text().startsWith(QStringLiteral("التاريخ: ") + ltrIsolate("2024-03-05") +
                                        QStringLiteral("  |  الوصف: حديد 12  |  العملة: ")))
        << info->text().toStdString();
    // Drawn right to left, the date still reads year-month-day from the left.
    EXPECT_EQ(info->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(visualFigures(info->text(), info->font(), info->layoutDirection()).contains("2024-03-05"))
        << visualFigures(info->text(), info->font(), info->layoutDirection()).toStdString();
    EXPECT_TRUE(totalText().contains("ل.س")) << totalText().toStdString();
    QStringList crumbs;
    for (auto* l : screen()->crumbs()->links()) crumbs << l->text();
    EXPECT_TRUE(crumbs.contains("مؤسسة الحديد"));
    EXPECT_NE(button("تعديل المعلومات"), nullptr);
    auto* total = screen()->body()->findChild<CurrencySingle*>();
    // The figure drawn can lag behind grandTotal(), so the picture is taken only once it shows the
    // full sum.
    ASSERT_TRUE(waitFor([&] { return total->shownValue() == 301500; }));
    shotAt(QStringLiteral("invoice_detail"));
    h.reset();
  }
}

TEST_F(InvoiceDetailTest, AltNAddsAnItemAndTheTotalsFollow) {
  const QString id = open();
  goDetail(id);
  EXPECT_EQ(screen()->itemsTable()->mode(), AppTable::Mode::empty);
  EXPECT_EQ(screen()->itemsTable()->config().emptyState()->title(), "لم يتم إضافة أصناف");
  altN();
  auto* form = find<InvoiceItemModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "إضافة بند للفاتورة");
  // Saving the untouched form has to mark the empty fields and keep the form open.
  save(form->actions());
  EXPECT_EQ(form->descriptionField()->errorText(), std::optional<QString>("هذا الحقل مطلوب"));
  EXPECT_EQ(form->quantityField()->errorText(), std::optional<QString>("هذا الحقل مطلوب"));
  typeText(form->descriptionField()->lineEdit(), QStringLiteral("قضبان"));
  // With the other two fields filled, the quantity alone holds the save back, this time for its
  // content rather than for being empty.
  form->quantityField()->setText(QStringLiteral("abc"));
  typeText(form->priceField()->lineEdit(), QStringLiteral("100"));
  save(form->actions());
  EXPECT_EQ(form->quantityField()->errorText(), std::optional<QString>("قيمة غير صحيحة"));
  // Neither refused save wrote an item.
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items"), 0);
  // Arabic-Indic digits with grouping read as the number.
  form->quantityField()->setText(QStringLiteral("١٬٢٠٠"));
  shotAt(QStringLiteral("invoice_item_form"));
  save(form->actions());
  ASSERT_TRUE(waitFor([&] { return find<InvoiceItemModalForm>() == nullptr; }));
  // 1200 x 100 = 120000; a grouping mark read as a decimal point would give 120.
  ASSERT_TRUE(waitFor([&] { return screen()->grandTotal() == 120000; }));
  EXPECT_EQ(storedTotal(id), 120000);
  // The closed form and the new total are the only signs of success; no message is shown.
  EXPECT_TRUE(toasts(ToastType::success).isEmpty());
}

TEST_F(InvoiceDetailTest, AnUntouchedEditKeepsTheStoredNumbers) {
  const QString id = open();
  // Both numbers have more decimals than the fields show, so a save that read the shown text back
  // would lose some.
  addItem(id, QStringLiteral("قضبان"), 10.127, 3.3333);
  goDetail(id);
  ASSERT_TRUE(waitFor([&] { return screen()->itemsTable()->config().rowCount == 1; }));
  chooseOnRow(0, RowAction::edit);
  auto* form = find<InvoiceItemModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "تعديل البند");
  EXPECT_EQ(form->quantityField()->text(), "10.13");
  EXPECT_EQ(form->priceField()->text(), "3.33");
  // Typed at the end of the old text, which gives the description that the query below looks for.
  typeText(form->descriptionField()->lineEdit(), QStringLiteral(" 12"));
  save(form->actions());
  ASSERT_TRUE(waitFor([&] { return find<InvoiceItemModalForm>() == nullptr; }));
  const double q = await(db().run([](Tx& tx) {
                     return tx.scalar<double>("SELECT quantity FROM invoice_items WHERE description = 'قضبان 12'");
                   })).value_or(-1);
  // Reading the field back would have stored 10.13. The total would then be 10.13 x 3.33 = 33.7329
  // instead of about 33.7563.
  EXPECT_DOUBLE_EQ(q, 10.127);
  EXPECT_NEAR(storedTotal(id), 10.127 * 3.3333, 1e-9);
}

TEST_F(InvoiceDetailTest, DeletingTheLastItemLeavesZero) {
  const QString id = open();
  addItem(id, QStringLiteral("قضبان"), 2, 100);
  goDetail(id);
  ASSERT_TRUE(waitFor([&] { return screen()->grandTotal() == 200; }));
  chooseOnRow(0, RowAction::remove);
  answer(true);
  // The table and the total are waited for one by one, as one may follow the change before the
  // other.
  ASSERT_TRUE(waitFor([&] { return screen()->itemsTable()->config().rowCount == 0; }));
  ASSERT_TRUE(waitFor([&] { return screen()->grandTotal() == 0; }));
  EXPECT_EQ(storedTotal(id), 0);
}

TEST_F(InvoiceDetailTest, EditInfoOpensTheInvoiceForm) {
  const QString id = open();
  goDetail(id);
  click(button("تعديل المعلومات"));
  auto* form = find<InvoiceModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "تعديل معلومات الفاتورة");
  // Index 2 is the Syrian pound, as the symbol in the total shows once the form is saved.
  pick(form->currencyField()->comboBox(), 2);
  save(form->actions());
  ASSERT_TRUE(waitFor([&] { return find<InvoiceModalForm>() == nullptr; }));
  ASSERT_TRUE(waitFor([&] { return totalText().contains("ل.س"); }));
}

TEST_F(InvoiceDetailTest, ReadOnlyOrDeletedInvoiceHidesEveryChange) {
  // The first round has a live invoice in a project whose status forbids changes, the second an
  // editable project whose invoice is deleted while the page is open.
  for (const bool deleted : {false, true}) {
    const QString id = open({600, 900}, deleted ? QStringLiteral("نشط") : QStringLiteral("منتهي"));
    addItem(id, QStringLiteral("قضبان"), 2, 100);
    goDetail(id);
    ASSERT_TRUE(waitFor([&] { return screen()->itemsTable()->config().rowCount == 1; }));
    if (deleted) {
      // Checked before the delete, so that the loss of editing below can only come from it.
      EXPECT_TRUE(screen()->isEditable());
      // Deleted while open (as a pulled change would).
      await(scope().read(deleteInvoiceUsecaseProvider).call(id));
      ASSERT_TRUE(waitFor([&] { return !screen()->isEditable(); }));
    }
    EXPECT_EQ(button("تعديل المعلومات"), nullptr);
    EXPECT_EQ(button("+ إضافة بند للفاتورة"), nullptr);
    // The builder is an empty function, so the rows offer no actions at all.
    EXPECT_FALSE(screen()->itemsTable()->config().rowActionsBuilder);
    // The deleted or read-only invoice still shows its items and its sum of 2 x 100.
    EXPECT_EQ(screen()->grandTotal(), 200);
    // The shortcut must be off as well, not just the button hidden.
    altN();
    EXPECT_EQ(find<InvoiceItemModalForm>(), nullptr);
    shotAt(deleted ? QStringLiteral("invoice_detail_deleted") : QStringLiteral("invoice_detail_read_only"));
    h.reset();
  }
}

}  // namespace
}  // namespace korvane::test
