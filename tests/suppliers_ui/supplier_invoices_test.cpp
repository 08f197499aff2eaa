// The supplier frame with its invoices tab, and the invoice form, driven
// with events inside the shell, wide and narrow.

#include <QComboBox>
#include <QLabel>

#include "core/widgets/app_fields.h"
#include "core/widgets/app_table.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "core/widgets/stamp_row.h"
#include "features/suppliers/presentation/invoice_modal_form.h"
#include "features/suppliers/presentation/supplier_screens.h"
#include "features/suppliers/presentation/supplier_shell.h"
#include "suppliers_ui/supplier_ui_fixture.h"

namespace korvane::test {
namespace {

class SupplierInvoicesTest : public SupplierUiTest {
 protected:
  // The default status leaves the project open to changes. The read-only test passes another
  // status, which has to be seeded before the page is opened.
  void open(QSize size = {1280, 720}, const QString& status = QStringLiteral("نشط")) {
    start(size);
    seedProject(status);
    seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"));
  }
  void goInvoices() {
    go(QStringLiteral("/project/P1/supplier/S1/invoices"));
    ASSERT_TRUE(waitFor([&] { return screen() != nullptr && find<SupplierShell>() != nullptr; }));
  }
  SupplierInvoicesScreen* screen() { return find<SupplierInvoicesScreen>(); }
  // Takes the description cell from the texts of each row, not the stored field, so a blank
  // description appears here as the wording the user sees.
  QStringList descriptions() {
    QStringList out;
    for (const Invoice& i : screen()->shownInvoices()) out << invoiceRowTexts(i).at(1);
    return out;
  }
  void chooseOnRow(int row, RowAction action) { chooseRowAction(screen()->table(), row, action); }
};

TEST_F(SupplierInvoicesTest, FrameShowsStampsAndTheTableWideAndNarrow) {
  // Each size gets a harness and data of its own; h.reset() at the end of the pass drops the old
  // window before open() starts the next.
  for (const QSize size : {QSize(1280, 800), QSize(600, 1000)}) {
    open(size);
    const QString usd = addInvoice(QStringLiteral("حديد 12"), AppCurrency::usd, noon(2024, 3, 5));
    addItem(usd, QStringLiteral("قضبان"), 2, 150);
    const QString syp = addInvoice(QString(), AppCurrency::syp, noon(2024, 3, 9));
    addItem(syp, QStringLiteral("أسلاك"), 10, 5000);
    // More than the 2 × 150 = 300 dollars invoiced, so that the frame has to show an overpaid
    // supplier.
    addPayment(400, AppCurrency::usd);
    goInvoices();
    ASSERT_TRUE(waitFor([&] { return screen()->shownInvoices().size() == 2; }));
    // Latest date first; a blank description has its stand-in.
    EXPECT_EQ(descriptions(), QStringList({"فاتورة بدون وصف", "حديد 12"}));
    auto* shell = find<SupplierShell>();
    EXPECT_EQ(shell->materialText(), "حديد");
    // Owed is due less paid, 300 - 400 = -100: an overpayment stays negative and is not cut to
    // zero. SYP has no payment, so its 10 × 5,000 = 50,000 is both due and owed.
    ASSERT_TRUE(waitFor([&] { return shell->owedFigure() && shell->owedFigure()->usdLine()->value() == -100; }));
    EXPECT_EQ(shell->dueFigure()->usdLine()->value(), 300);
    EXPECT_EQ(shell->dueFigure()->sypLine()->value(), 50000);
    EXPECT_EQ(shell->paidFigure()->usdLine()->value(), 400);
    EXPECT_EQ(shell->owedFigure()->sypLine()->value(), 50000);
    EXPECT_EQ(shell->tabsBar()->findChildren<QWidget*>().isEmpty(), false);
    ASSERT_NE(button("+ إضافة فاتورة جديدة"), nullptr);
    shotAt(QStringLiteral("supplier_invoices"));
    h.reset();
  }
}

TEST_F(SupplierInvoicesTest, SearchAndSortKeepEveryInvoiceInReach) {
  open();
  addInvoice(QStringLiteral("اسمنت"), AppCurrency::usd, noon(2024, 1, 5));
  addInvoice(QStringLiteral("Block"), AppCurrency::syp, noon(2024, 2, 5));
  addInvoice(QStringLiteral("رمل"), AppCurrency::usd, noon(2024, 3, 5));
  goInvoices();
  ASSERT_TRUE(waitFor([&] { return screen()->shownInvoices().size() == 3; }));
  EXPECT_EQ(descriptions(), QStringList({"رمل", "Block", "اسمنت"}));
  // The search trims spaces and ignores case, so " block " finds "Block". It also matches the
  // currency sign and part of the date, and an empty search brings back all three invoices in
  // their order.
  const struct {
    QString search;
    QStringList shown;
  } cases[] = {{" block ", {"Block"}}, {"ل.س", {"Block"}}, {"2024-01", {"اسمنت"}}, {"", {"رمل", "Block", "اسمنت"}}};
  for (const auto& c : cases) {
    screen()->query().search(c.search);
    h->settle();
    EXPECT_EQ(descriptions(), c.shown) << c.search.toStdString();
  }
  screen()->query().search(QStringLiteral("لا شيء"));
  h->settle();
  EXPECT_EQ(screen()->table()->config().rowCount, 0);
  // A search without a match has its own title, different from the one for a supplier who has no
  // invoices at all.
  EXPECT_EQ(screen()->table()->config().emptyState()->title(), "لا نتائج مطابقة");
  screen()->query().search({});
  // Column 0 is the date. The list starts with the newest first, so the first request turns it to
  // oldest first and the second turns it back. The search is cleared beforehand so that all three
  // rows take part.
  emit screen()->table()->sortRequested(0);
  h->settle();
  EXPECT_EQ(descriptions(), QStringList({"اسمنت", "Block", "رمل"}));
  emit screen()->table()->sortRequested(0);
  h->settle();
  EXPECT_EQ(descriptions(), QStringList({"رمل", "Block", "اسمنت"}));
}

TEST_F(SupplierInvoicesTest, AltNAddsAnInvoiceAndOpensItsPage) {
  open();
  goInvoices();
  ASSERT_TRUE(waitFor([&] { return screen()->table()->mode() == AppTable::Mode::empty; }));
  EXPECT_EQ(screen()->table()->config().emptyState()->title(), "لا يوجد فواتير");
  altN();
  auto* form = find<InvoiceModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "إضافة فاتورة جديدة");
  // The first entry is only a prompt and counts as no choice, so the save below reports the
  // currency as missing. Index 2, picked later, is SYP.
  EXPECT_EQ(form->currencyField()->comboBox()->itemText(0), "— اختر عملة —");
  EXPECT_EQ(form->currencyField()->comboBox()->itemText(1), "$دولار");
  EXPECT_EQ(form->currencyField()->comboBox()->itemText(2), "ل.سسوري");
  // Nothing chosen: both messages, nothing written.
  save(form->actions());
  EXPECT_EQ(form->descriptionField()->errorText(), std::optional<QString>("هذا الحقل مطلوب"));
  EXPECT_EQ(form->currencyField()->errorText(), std::optional<QString>("اختر العملة"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices"), 0);
  shotAt(QStringLiteral("invoice_form_errors"));
  typeText(form->descriptionField()->lineEdit(), QStringLiteral("دفعة حديد"));
  pick(form->currencyField()->comboBox(), 2);
  h->settle();
  // The message goes as soon as a currency is picked, without another save.
  EXPECT_EQ(form->currencyField()->errorText(), std::nullopt);
  form->dateField()->setText(QStringLiteral("2024-06-01"));
  save(form->actions());
  // Saving a new invoice leads straight to its page, where the items are entered. With none yet,
  // the grand total is 0.
  ASSERT_TRUE(waitFor([&] { return find<SupplierInvoiceDetailScreen>() != nullptr; }));
  EXPECT_EQ(find<InvoiceModalForm>(), nullptr);
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices WHERE currency = 'سوري' AND description = 'دفعة حديد'"), 1);
  auto* detail = find<SupplierInvoiceDetailScreen>();
  ASSERT_TRUE(waitFor([&] { return detail->itemsTable() != nullptr; }));
  EXPECT_EQ(detail->grandTotal(), 0);
}

TEST_F(SupplierInvoicesTest, EditAndDeleteARow) {
  open();
  addInvoice(QStringLiteral("اسمنت"), AppCurrency::usd, noon(2024, 1, 5));
  goInvoices();
  ASSERT_TRUE(waitFor([&] { return screen()->shownInvoices().size() == 1; }));
  chooseOnRow(0, RowAction::edit);
  auto* form = find<InvoiceModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "تعديل معلومات الفاتورة");
  EXPECT_EQ(form->dateField()->text(), "2024-01-05");
  EXPECT_EQ(form->descriptionField()->text(), "اسمنت");
  // The text is added to the existing description, so the leading space gives "اسمنت أبيض". An
  // edit returns to the list, unlike adding, which opens the invoice's page.
  typeText(form->descriptionField()->lineEdit(), QStringLiteral(" أبيض"));
  save(form->actions());
  ASSERT_TRUE(waitFor([&] { return find<InvoiceModalForm>() == nullptr; }));
  ASSERT_TRUE(waitFor([&] { return descriptions() == QStringList({"اسمنت أبيض"}); }));
  EXPECT_NE(qobject_cast<SupplierInvoicesScreen*>(screen()), nullptr);

  chooseOnRow(0, RowAction::remove);
  // Confirms the question that comes before a delete. The toast and the list are waited for
  // separately, as the list updates through its own stream.
  answer(true);
  ASSERT_TRUE(waitFor([&] { return toasts(ToastType::success).contains("تم حذف الفاتورة"); }));
  ASSERT_TRUE(waitFor([&] { return screen()->shownInvoices().isEmpty(); }));
}

TEST_F(SupplierInvoicesTest, AFailedDeleteShowsAnErrorToast) {
  open();
  const QString id = addInvoice(QStringLiteral("اسمنت"), AppCurrency::usd);
  goInvoices();
  ASSERT_TRUE(waitFor([&] { return screen()->shownInvoices().size() == 1; }));
  // The row goes away underneath (another device's change), then the delete
  // of the stale row fails.
  await(db().transaction([id](Tx& tx) { tx.execute("DELETE FROM invoices WHERE id = ?", id); }));
  // Called with the id and not through a row's menu, because the row may already have left the
  // table.
  screen()->deleteInvoice(id);
  answer(true);
  ASSERT_TRUE(waitFor([&] { return !toasts(ToastType::error).isEmpty(); }));
  EXPECT_FALSE(toasts(ToastType::success).contains("تم حذف الفاتورة"));
}

TEST_F(SupplierInvoicesTest, ReadOnlyProjectHidesAddAndRowActionsButRowsOpen) {
  open({600, 900}, QStringLiteral("متوقف"));
  addInvoice(QStringLiteral("اسمنت"), AppCurrency::usd);
  goInvoices();
  ASSERT_TRUE(waitFor([&] { return screen()->shownInvoices().size() == 1; }));
  EXPECT_EQ(button("+ إضافة فاتورة جديدة"), nullptr);
  // No builder is set at all, so the rows have no actions to open. Alt+N is tried below as well,
  // since the shortcut could work without its button.
  EXPECT_FALSE(screen()->table()->config().rowActionsBuilder);
  altN();
  EXPECT_EQ(find<InvoiceModalForm>(), nullptr);
  shotAt(QStringLiteral("supplier_invoices_read_only"));
  // Opening a row only reads, so it has to keep working in a project that accepts no changes.
  emit screen()->table()->rowActivated(0);
  settleDb();
  ASSERT_TRUE(waitFor([&] { return find<SupplierInvoiceDetailScreen>() != nullptr; }));
}

TEST_F(SupplierInvoicesTest, TabsSwitchToPaymentsUnderTheSameFrame) {
  open();
  goInvoices();
  auto* shell = find<SupplierShell>();
  go(QStringLiteral("/project/P1/supplier/S1/payments"));
  ASSERT_TRUE(waitFor([&] { return find<SupplierPaymentsScreen>() != nullptr; }));
  // Compares the pointers: the frame must be the same object after the switch, not a new one that
  // looks alike.
  EXPECT_EQ(find<SupplierShell>(), shell);
}

}  // namespace
}  // namespace korvane::test
