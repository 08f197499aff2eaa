// The funder payments page and its form as a person uses them: offscreen,
// with real events, over a database file; rendered wide and narrow.

#include <gtest/gtest.h>

#include "accounts/page_fixture.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "features/payments/presentation/funder_payment_modal_form.h"
#include "features/payments/presentation/funder_payments_screen.h"
#include "features/payments/presentation/pdf/funder_payments_report.h"
#include "features/sync/data/server_figures_refresh_provider.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "server_standin/project_read_models.h"
#include "support/standin_session.h"

namespace korvane::test {
namespace {

class FunderPaymentsScreenTest : public PageTest {
 protected:
  // Writes the row directly instead of through the form, so nothing is queued for sending and
  // outboxCount() still reads 0 after seeding. The project is fixed to "p1", the one that
  // seedProject() creates and the page opens.
  void seedPayment(const QString& id, double amount, const QString& currency, int day,
                   std::optional<QString> note = std::nullopt) {
    // Noon of the given day in April 2024. Different days give a clear order, so the tests can
    // name the rows by position.
    const QDateTime date(QDate(2024, 4, day), QTime(12, 0));
    await(db().transaction([=](Tx& tx) {
      tx.insert(FunderPaymentsTableCompanion::insert({.id = id,
                                                      .projectId = "p1",
                                                      .amount = amount,
                                                      .currency = currency,
                                                      .date = date,
                                                      .note = note,
                                                      .createdAt = date,
                                                      .updatedAt = date}));
    }));
  }
  // The three orders differ on purpose of the checks: inserted a, b, c; newest first b (9th), c
  // (5th), a (3rd); by rising amount c, a, b. Dollars add up to 1500 + 250.5 = 1750.5 and pounds
  // to 1,000,000. Only "b" has no note.
  void seedThree() {
    seedPayment("a", 1500, "دولار", 3, QStringLiteral("دفعة أولى"));
    seedPayment("b", 1000000, "سوري", 9);
    seedPayment("c", 250.5, "دولار", 5, QStringLiteral("دفعة ثانية"));
  }
  // The window's layout takes the page as a child, so the returned pointer is valid only until the
  // window is reset in TearDown.
  FunderPaymentsScreen* openPage(QSize size = {1280, 720}) {
    screen = open<FunderPaymentsScreen>(size);
    // Waits for both the rows and the project name, since they can arrive at different moments.
    // This is EXPECT because a fatal ASSERT cannot be used in a function that returns a value;
    // after a timeout the test goes on with the page as it is.
    EXPECT_TRUE(settleUntil(
        [&] { return screen->table()->mode() != AppTable::Mode::loading && !screen->projectName().isEmpty(); }));
    return screen;
  }
  // Null while no form is open, which the tests use both to see the form appear and to see it
  // close.
  FunderPaymentModalForm* paymentForm() { return form<FunderPaymentModalForm>(); }
  // Labels come in the order findChildren yields them, and the tests compare that order too.
  QStringList topBarButtons() {
    QStringList labels;
    for (auto* b : screen->topBar()->findChildren<AppButton*>()) labels << b->label();
    return labels;
  }
  // Ordering by rowid gives insertion order, so index 2 is "c" after seedThree(). Deleted rows are
  // included, because the query does not filter on the deleted flag.
  std::vector<FunderPaymentRow> rows() {
    return await(
        db().run([](Tx& tx) { return tx.select<FunderPaymentRow>("SELECT * FROM funder_payments ORDER BY rowid"); }));
  }
  // Joins both currencies as "dollars|pounds" so one comparison covers them. An empty string means
  // that the table has no total badge yet.
  QString footerTotal() {
    auto* badge = screen->table()->findChild<CurrencyDualBadge*>();
    return badge ? badge->usdText() + u'|' + badge->sypText() : QString();
  }
  // Needs an open form. The form may or may not close afterwards: a rejected value leaves it open
  // with an error, so callers check which of the two happened.
  void save() {
    QTest::mouseClick(paymentForm()->actions()->saveButton(), Qt::LeftButton);
    settle();
  }

  // Not owned here; the window deletes the page.
  FunderPaymentsScreen* screen = nullptr;
};

TEST_F(FunderPaymentsScreenTest, AnActiveProjectListsItsPaymentsWithTheirTotal) {
  seedProject();
  seedThree();
  openPage();
  QStringList crumbs;
  for (CrumbLink* link : screen->crumbs()->links()) crumbs << link->text();
  EXPECT_EQ(crumbs, (QStringList{"الرئيسية", "مشروع النخيل", "سجل المقبوضات"}));
  EXPECT_EQ(screen->topBar()->title(), "سجل المقبوضات  ");
  EXPECT_EQ(topBarButtons(), (QStringList{"تصدير Excel", "تصدير PDF", "+ دفعة جديدة"}));

  AppTable* table = screen->table();
  // The mode and the row count are fatal checks because rowTexts() reads the cell widgets of the
  // wide table at rows 0 to 2.
  ASSERT_EQ(table->mode(), AppTable::Mode::wide);
  ASSERT_EQ(table->config().rowCount, 3);
  EXPECT_EQ(rowTexts(table, 0), (QStringList{"2024-04-09", "سوري", "1,000,000", "—"}));
  EXPECT_EQ(rowTexts(table, 1), (QStringList{"2024-04-05", "دولار", "250.5", "دفعة ثانية"}));
  EXPECT_EQ(rowTexts(table, 2), (QStringList{"2024-04-03", "دولار", "1,500", "دفعة أولى"}));
  EXPECT_TRUE(static_cast<bool>(table->config().rowActionsBuilder));
  // The total may show later than the rows, hence the wait. Each currency is summed on its own and
  // never converted: 1,500 + 250.5 dollars beside 1,000,000 pounds.
  ASSERT_TRUE(settleUntil([&] { return footerTotal() == "1,750.5 $|1,000,000 ل.س"; }));
  shot(window.get(), "funder_payments_1280x720");
}

// The status alone decides this: the payments are the same three as for an active project, and
// both exports stay available because they only read.
TEST_F(FunderPaymentsScreenTest, APausedProjectShowsTheListAndExportsButNoAddOrRowActions) {
  seedProject(QStringLiteral("متوقف"));
  seedThree();
  openPage();
  EXPECT_EQ(topBarButtons(), (QStringList{"تصدير Excel", "تصدير PDF"}));
  EXPECT_EQ(screen->addButton(), nullptr);
  // An empty builder, not one that returns nothing, is how the table is told that its rows have no
  // actions.
  EXPECT_FALSE(static_cast<bool>(screen->table()->config().rowActionsBuilder));
  EXPECT_TRUE(screen->table()->findChildren<RowActions*>().isEmpty());
  EXPECT_EQ(screen->table()->config().rowCount, 3);
  shot(window.get(), "funder_payments_paused_1280x720");

  // Reactivated elsewhere: the page follows at once.
  setProjectStatus(QStringLiteral("نشط"));
  // The status was written to the database behind the page's back, so the button can only appear
  // if the page follows the stored project without being reopened.
  ASSERT_TRUE(settleUntil([&] { return screen->addButton() != nullptr; }));
  EXPECT_TRUE(static_cast<bool>(screen->table()->config().rowActionsBuilder));
}

// The 600 pixel width switches two things together, the top bar's buttons and the table's mode.
TEST_F(FunderPaymentsScreenTest, ANarrowWindowHasNoExportButtonsButKeepsTheAddButton) {
  seedProject();
  seedThree();
  openPage({600, 900});
  EXPECT_EQ(topBarButtons(), (QStringList{"+ دفعة جديدة"}));
  EXPECT_EQ(screen->table()->mode(), AppTable::Mode::narrow);
  // The total stays in sight: a summary line under the cards.
  ASSERT_TRUE(settleUntil([&] { return footerTotal() == "1,750.5 $|1,000,000 ل.س"; }));
  auto* badge = screen->table()->findChild<CurrencyDualBadge*>();
  EXPECT_TRUE(badge->isVisible());
  // isVisible() is also true for a widget that lies outside the window's area, so the badge's
  // rectangle is mapped to window coordinates and must fit wholly inside.
  EXPECT_TRUE(window->rect().contains(QRect(badge->mapTo(window.get(), QPoint(0, 0)), badge->size())));
  shot(window.get(), "funder_payments_600x900");
  window->resize(1280, 720);
  // Widening the same window brings the two export buttons back, so the choice follows resizing
  // and is not made once at opening.
  ASSERT_TRUE(settleUntil([&] { return topBarButtons().size() == 3; }));
}

TEST_F(FunderPaymentsScreenTest, TheSearchFiltersRowsButNotTheTotalOrTheExport) {
  seedProject();
  seedThree();
  openPage();
  // The dash is what the table prints for a missing note. It matches only "b", so the search works
  // on the displayed text and not on the stored null.
  typeText(screen->searchBox()->field(), "—");
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 1; }));
  EXPECT_EQ(screen->shownPayments().at(0).id, "b");
  // The two hidden dollar payments still count: the footer is the project's total, not that of the
  // rows found.
  EXPECT_EQ(footerTotal(), "1,750.5 $|1,000,000 ل.س");

  // The comma exists only in the formatted amount: "1,5" is found in "1,500", but not in
  // "1,000,000" or "250.5".
  retype(screen->searchBox()->field(), "1,5");
  ASSERT_TRUE(settleUntil([&] { return screen->shownPayments().size() == 1 && screen->shownPayments()[0].id == "a"; }));

  retype(screen->searchBox()->field(), "لا شيء");
  // A search without matches uses the same empty mode as a project without payments, but with its
  // own texts; the titles tell the two apart.
  ASSERT_TRUE(settleUntil([&] { return screen->table()->mode() == AppTable::Mode::empty; }));
  auto* empty = screen->table()->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), "لا نتائج مطابقة");
  EXPECT_EQ(empty->subtitle(), "جرّب كلمة بحث مختلفة.");

  // The export writes every payment of the project, in the list's order.
  QTest::mouseClick(screen->excelButton(), Qt::LeftButton);
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::success).isEmpty(); }));
  EXPECT_EQ(toasts(ToastType::success), QStringList{"تم تحميل الملف بنجاح"});
  EXPECT_EQ(saveDialog.suggestedName(), "مقبوضات المشروع مشروع النخيل.csv");
  // The search still hides every row at this point, yet all three are written. The cells carry the
  // table's formatted texts, the dash included, and the last line has no line break after it.
  EXPECT_EQ(exportedCsv(), QStringLiteral("\"التاريخ\",\"العملية\",\"المبلغ المقبوض\",\"ملاحظة\"\n"
                                          "\"2024-04-09\",\"سوري\",\"1,000,000\",\"—\"\n"
                                          "\"2024-04-05\",\"دولار\",\"250.5\",\"دفعة ثانية\"\n"
                                          "\"2024-04-03\",\"دولار\",\"1,500\",\"دفعة أولى\""));
}

// A search that leaves one of three rows leaves no line of the rows it hid:
// what reached the screen where they stood is what the table draws afresh,
// the table's white but for the divider beside the pinned column.
TEST_F(FunderPaymentsScreenTest, ASearchLeavesNoLinesOfTheRowsItHid) {
  // Must come before openPage(), since the flag is read when the window is created. Without it the
  // window is never put on the screen and there is nothing to grab.
  onScreen = true;
  seedProject();
  seedThree();
  openPage();
  AppTable* table = screen->table();
  ASSERT_EQ(table->config().rowCount, 3);
  // The geometry below is taken from the row widgets, so they have to exist first.
  ASSERT_TRUE(settleUntil([&] { return table->rowButton(2) != nullptr; }));
  // Parks the pointer in the window's corner, away from the rows, so that no hover effect colours
  // the pixels compared later.
  QTest::mouseMove(window.get(), QPoint(2, 2));
  settle();
  // The rows 1 and 2 and the lines under the rows 0 and 1, across the table.
  const QPoint origin = table->rowButton(1)->mapTo(window.get(), QPoint(0, 0));
  const QRect tableRect(table->mapTo(window.get(), QPoint(0, 0)), table->size());
  // Both corners belong to the rectangle, hence the -1 at the far ends. It starts one pixel above
  // row 1, where the line under row 0 lies, spans two row heights, and leaves out the table's
  // outermost pixel on the left and right.
  const QRect gone(QPoint(tableRect.left() + 1, origin.y() - 1),
                   QPoint(tableRect.right() - 1, origin.y() + 2 * AppTable::kRowHeight - 1));
  // The pixel column just left of the first cell. It is measured while all rows are there, and the
  // divider keeps its place after the search.
  const int divider = table->cellWidget(0, 0)->mapTo(window.get(), QPoint(-1, 0)).x();

  typeText(screen->searchBox()->field(), "—");
  ASSERT_TRUE(settleUntil([&] { return table->config().rowCount == 1; }));
  settle();
  // This reads what the screen holds, including pixels that were never repainted, while
  // grabImage() below gives a fresh drawing. Both are converted to one format so that their pixel
  // values can be compared.
  const QImage onScreenNow =
      window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage drawn = grabImage(window.get()).convertToFormat(QImage::Format_RGB32);
  saveTestImage(onScreenNow, "funder_payments_searched_screen");
  // Images of different sizes would make the pixel loop compare unrelated places or read outside
  // one of them.
  ASSERT_EQ(onScreenNow.size(), drawn.size());
  int stale = 0;
  // The two counts catch different failures. A line left over from an old paint differs from the
  // fresh drawing and is stale; a line that the table wrongly draws again is in both images and
  // only shows up as not white.
  int notWhite = 0;
  for (int y = gone.top(); y <= gone.bottom(); ++y) {
    for (int x = gone.left(); x <= gone.right(); ++x) {
      if (onScreenNow.pixel(x, y) != drawn.pixel(x, y)) ++stale;
      if (x != divider && onScreenNow.pixelColor(x, y) != QColor(Qt::white)) ++notWhite;
    }
  }
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(notWhite, 0);
}

TEST_F(FunderPaymentsScreenTest, SortingByAHeaderOrdersTheRowsAndTogglesTheDirection) {
  seedProject();
  seedThree();
  openPage();
  // Reads the page's own list, which is in display order after search and sorting.
  auto ids = [&] {
    QStringList out;
    for (const auto& p : screen->shownPayments()) out << p.id;
    return out;
  };
  // Column 2 is the amount, counted from 0 after date and currency. The first request on a column
  // sorts upwards: 250.5, 1,500, 1,000,000. The same column again reverses it.
  emit screen->table()->sortRequested(2);
  settle();
  EXPECT_EQ(ids(), (QStringList{"c", "a", "b"}));
  emit screen->table()->sortRequested(2);
  settle();
  EXPECT_EQ(ids(), (QStringList{"b", "a", "c"}));
  // A new column starts upwards again. Had the downward direction been carried over from the
  // amount, the order would be c, a, b.
  emit screen->table()->sortRequested(3);
  settle();
  EXPECT_EQ(ids(), (QStringList{"b", "a", "c"}));  // no note sorts first, then "دفعة أولى", "دفعة ثانية"
}

TEST_F(FunderPaymentsScreenTest, NoPaymentsShowsTheEmptyRegister) {
  seedProject();
  openPage();
  // openPage() has already waited for loading to end, so empty here means no payments and not a
  // list still on its way.
  ASSERT_EQ(screen->table()->mode(), AppTable::Mode::empty);
  auto* empty = screen->table()->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), "لا يوجد دفعات مسجّلة");
  EXPECT_EQ(empty->subtitle(), "  سجّل  الدفعات هنا.");
  shot(window.get(), "funder_payments_empty_1280x720");
}

TEST_F(FunderPaymentsScreenTest, AddingAsksForTheCurrencyAndReadsArabicIndicDigits) {
  seedProject();
  openPage();
  QTest::mouseClick(screen->addButton(), Qt::LeftButton);
  settle();
  ASSERT_NE(paymentForm(), nullptr);
  EXPECT_EQ(modalTitle(), "تسجيل دفعة ممول");
  EXPECT_EQ(paymentForm()->dateField()->text(), today());
  // No currency is preselected, so the person has to choose one; the first save below shows what
  // happens otherwise.
  EXPECT_EQ(paymentForm()->currencyField()->value(), std::nullopt);

  // Arabic-Indic digits for 1500, which must be read as the number and not refused as text.
  typeText(paymentForm()->amountField()->lineEdit(), "١٥٠٠");
  save();
  EXPECT_EQ(paymentForm()->currencyField()->errorText(), "اختر العملة");
  // A refused save queues nothing, so the form checks its fields before it writes.
  EXPECT_EQ(outboxCount(), 0);
  shot(window.get(), "funder_payment_form_currency_error_1280x720");

  // Index 2 of the list is the Syrian pound, as the stored currency shows below. The choice alone
  // removes the error, before the next save.
  emit paymentForm()->currencyField()->comboBox()->activated(2);
  settle();
  EXPECT_EQ(paymentForm()->currencyField()->errorText(), std::nullopt);
  // The spaces around the note are there to be trimmed: it is stored without them.
  typeText(paymentForm()->noteField()->lineEdit(), "  مقدم ");
  save();
  ASSERT_TRUE(settleUntil([&] { return paymentForm() == nullptr; }));
  // Adding is quiet: the closed form and the new row are the only answer, whereas deleting shows a
  // toast.
  EXPECT_TRUE(toasts(ToastType::success).isEmpty());
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].amount, 1500);
  EXPECT_EQ(stored[0].currency, "سوري");
  EXPECT_EQ(stored[0].note, "مقدم");
  // The form holds only a day, and the payment is stored at noon of it.
  EXPECT_EQ(stored[0].date.time(), QTime(12, 0));
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 1; }));
  // A currency without payments shows a plain 0 instead of being left out.
  ASSERT_TRUE(settleUntil([&] { return footerTotal() == "0 $|1,500 ل.س"; }));
  // The new row waits to be sent: its badge says so.
  ASSERT_TRUE(settleUntil([&] {
    auto* badge = screen->table()->findChild<SyncPendingBadge*>();
    return badge != nullptr && badge->state() == SyncPendingState::pending;
  }));
}

TEST_F(FunderPaymentsScreenTest, AmountErrorsShowUnderTheFieldAndClearWhenTyping) {
  seedProject();
  openPage();
  screen->addRecord();
  settle();
  // The cases run in one open form, because each refused save leaves it open. An empty field and a
  // zero get different messages.
  const struct {
    const char* text;
    std::optional<QString> error;
  } cases[] = {{"", QStringLiteral("هذا الحقل مطلوب")}, {"0", QStringLiteral("يجب ان تكون أكبر من صفر")}};
  for (const auto& c : cases) {
    retype(paymentForm()->amountField()->lineEdit(), QString::fromUtf8(c.text));
    save();
    EXPECT_EQ(paymentForm()->amountField()->errorText(), c.error) << c.text;
  }
  // No save follows, so it is the typing itself that clears the error.
  typeText(paymentForm()->amountField()->lineEdit(), "5");
  EXPECT_EQ(paymentForm()->amountField()->errorText(), std::nullopt);
  EXPECT_EQ(outboxCount(), 0);
}

TEST_F(FunderPaymentsScreenTest, AnEditThatLeavesTheAmountAloneKeepsTheStoredValue) {
  seedProject();
  // Three decimals are needed here: the form shows two, so 10.127 appears as 10.13 and the stored
  // and shown values differ.
  seedPayment("a", 10.127, "دولار", 3, QStringLiteral("قديمة"));
  openPage();
  screen->editPayment(screen->shownPayments().at(0));
  settle();
  ASSERT_NE(paymentForm(), nullptr);
  EXPECT_EQ(modalTitle(), "تعديل الدفعة");
  EXPECT_EQ(paymentForm()->amountField()->text(), "10.13");
  EXPECT_EQ(paymentForm()->dateField()->text(), "2024-04-03");
  EXPECT_EQ(paymentForm()->currencyField()->value(), AppCurrency::usd);
  EXPECT_EQ(paymentForm()->amountField()->lineEdit()->suffixLabel()->text(), "$");
  // Only the note is touched; the amount field keeps the text that the form put there.
  retype(paymentForm()->noteField()->lineEdit(), "جديدة");
  shot(window.get(), "funder_payment_form_edit_1280x720");
  save();
  ASSERT_TRUE(settleUntil([&] { return paymentForm() == nullptr; }));
  // Exact comparison is right for this double, because the stored value must come back unchanged.
  // Saving the field's text would have written 10.13.
  EXPECT_EQ(rows().at(0).amount, 10.127);
  EXPECT_EQ(rows().at(0).note, "جديدة");
}

TEST_F(FunderPaymentsScreenTest, DeleteAsksThenReportsSuccessOrFailure) {
  seedProject();
  seedThree();
  openPage();
  screen->deletePayment("a");
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirmDialog() != nullptr; }));
  EXPECT_EQ(confirmDialog()->messageLabel()->text(), "حذف هذه الدفعة؟");
  EXPECT_EQ(confirmDialog()->titleLabel()->text(), "تأكيد الإجراء");
  // Answering no leaves the outbox empty, so nothing is written before the confirmation.
  answer(false);
  EXPECT_EQ(outboxCount(), 0);

  screen->deletePayment("a");
  answer(true);
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 2; }));
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::success).isEmpty(); }));
  EXPECT_EQ(toasts(ToastType::success), QStringList{"تم حذف الدفعة"});
  // The footer follows the deletion: 1,750.5 - 1,500 = 250.5 dollars, with the pounds unchanged.
  ASSERT_TRUE(settleUntil([&] { return footerTotal() == "250.5 $|1,000,000 ل.س"; }));

  // Deleted meanwhile by a sync: the delete fails and says so.
  screen->deletePayment("a");
  answer(true);
  // "a" is already deleted by the step before, which gives the same state as a deletion that came
  // from elsewhere. The confirmation is still asked, and the failure only shows after it.
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
  EXPECT_EQ(toasts(ToastType::error), QStringList{"العنصر غير موجود"});
}

TEST_F(FunderPaymentsScreenTest, RowActionsOpenTheFormAndTheConfirmation) {
  seedProject();
  seedThree();
  openPage();
  // The actions of the hovered row, as the wide table shows them.
  auto* actions = qobject_cast<RowActions*>(screen->table()->config().rowActionsBuilder(1));
  ASSERT_NE(actions, nullptr);
  // The builder was called by hand, so the widget gets the window as its parent, which then
  // deletes it.
  actions->setParent(window.get());
  emit actions->actionChosen(RowAction::edit);
  settle();
  ASSERT_NE(paymentForm(), nullptr);
  EXPECT_EQ(paymentForm()->amountField()->text(), "250.5");
  // Closes the form without saving, so the second action starts from an unchanged payment.
  AppModal::close(paymentForm(), false);
  ASSERT_TRUE(settleUntil([&] { return paymentForm() == nullptr; }));
  emit actions->actionChosen(RowAction::remove);
  answer(true);
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 2; }));
  // Deleting only flags the row: the table lists two payments while the database still holds
  // three.
  EXPECT_TRUE(rows().at(2).isDeleted);  // "c", the second row by date
}

TEST_F(FunderPaymentsScreenTest, AltNOpensTheAddFormAndNeverAnExport) {
  seedProject();
  seedThree();
  screen = openWithShortcuts<FunderPaymentsScreen>();
  // openWithShortcuts() does not wait for data as openPage() does, and the add button depends on
  // the project's status.
  ASSERT_TRUE(settleUntil([&] { return screen->addButton() != nullptr; }));
  window->activateWindow();
  QTest::keyClick(screen, Qt::Key_N, Qt::AltModifier);
  ASSERT_TRUE(settleUntil([&] { return paymentForm() != nullptr; }));
  // No call to the save dialog means that no export was started by the same keys.
  EXPECT_EQ(saveDialog.calls.size(), 0);
}

TEST_F(FunderPaymentsScreenTest, AltPWritesEveryPaymentAsTheReceiptsReportWithThePagesTotal) {
  seedProject();
  setClientName(QStringLiteral("أبو خالد"));
  seedThree();
  screen = openWithShortcuts<FunderPaymentsScreen>();
  ASSERT_TRUE(settleUntil([&] { return screen->pdfButton() != nullptr && !footerTotal().isEmpty(); }));
  EXPECT_EQ(screen->pdfButton()->iconGlyph(), QString(QChar(0xe8ad)));
  // The search stays in force during the export, so a report made from the visible rows would lack
  // both dollar payments and fail the checks below.
  typeText(screen->searchBox()->field(), "—");
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 1; }));

  saveDialog.path = path("receipts.pdf");
  window->activateWindow();
  QTest::keyClick(screen, Qt::Key_P, Qt::AltModifier);
  ASSERT_TRUE(settleUntil([&] { return toasts(ToastType::success).contains("تم تحميل الملف بنجاح"); }));
  // The PDF's name has underscores for spaces, while the CSV name checked below keeps the spaces.
  EXPECT_EQ(saveDialog.suggestedName(), "سجل_المقبوضات_مشروع_النخيل.pdf");

  // The report's total line is the page's footer, and every payment is printed.
  const std::vector<FunderPayment> all = *scope->get(funderPaymentsProvider, QStringLiteral("p1"))->state().value();
  ASSERT_EQ(all.size(), 3u);
  const PdfSummaryRow line = funderPaymentsTotalLine(QList<FunderPayment>(all.begin(), all.end()));
  // The report line holds bare amounts and the badge adds the currency marks, so the marks are
  // appended here before the two are compared.
  EXPECT_EQ(line.usd + u' ' + kUsdMark + u'|' + line.syp + u' ' + kSypMark, footerTotal());
  const QString text = pdfLetters(saveDialog.path);
  for (const QString& expected :
       {QStringLiteral("سجل المقبوضات"), QStringLiteral("أبو خالد"), QStringLiteral("دفعة أولى"),
        QStringLiteral("دفعة ثانية"), QStringLiteral("1,000,000"), QStringLiteral("250.5"),
        QStringLiteral("إجمالي المقبوضات"), line.usd + u'$'}) {
    EXPECT_TRUE(text.contains(letters(expected))) << expected.toStdString();
  }

  // Alt+E asks for the CSV file.
  saveDialog.answer = FakeSaveDialog::Answer::cancel;
  QTest::keyClick(screen, Qt::Key_E, Qt::AltModifier);
  // The dialog's calls add up over the test: the PDF was call 0 and the CSV is call 1. The
  // cancelled answer comes after the name was suggested, so the name can still be checked.
  ASSERT_TRUE(settleUntil([&] { return saveDialog.calls.size() == 2; }));
  EXPECT_EQ(saveDialog.suggestedName(1), "مقبوضات المشروع مشروع النخيل.csv");
}

TEST_F(FunderPaymentsScreenTest, NoPdfIsMadeBeforeTheProjectIsKnown) {
  // Uses open() because openPage() would wait for a project name that never comes: no project is
  // seeded.
  screen = open<FunderPaymentsScreen>();
  settle();
  screen->exportPdf();
  settle();
  EXPECT_TRUE(saveDialog.calls.isEmpty());
  EXPECT_TRUE(toasts(ToastType::success).isEmpty());
}

// The same page with its server: the stand-in answers the project totals.
class FunderPaymentsServerTotalTest : public FunderPaymentsScreenTest {
 protected:
  void SetUp() override {
    FunderPaymentsScreenTest::SetUp();
    scope->overrideWithValue(appSupportFolderProvider, path("support"));
    scope->overrideWithValue(apiConfigProvider,
                             ApiConfig::forServer(QString::fromStdString(standin.server.serverAddress())));
    scope->overrideProvider(sessionStorageProvider, [](ProviderRef&) -> std::unique_ptr<SessionStorage> {
      return std::make_unique<InMemorySessionStorage>();
    });
    run(scope->read(sessionStorageProvider).saveAccessToken(QString::fromStdString(standin.server.issueToken("u-7"))));
  }
  std::size_t summaryRequests() const { return standin.server.requestsTo("GET", "/projects").size(); }
  // Builds the expected footer from the report's own total line, in the form footerTotal()
  // returns, so the page and the PDF are held to the same formatting.
  static QString footerTextOf(const DualAmount& total) {
    const PdfSummaryRow line = funderPaymentsTotalLine(total);
    return line.usd + u' ' + kUsdMark + u'|' + line.syp + u' ' + kSypMark;
  }

  // Declared before the book, whose initializer uses this server; members are initialized in the
  // order of their declaration.
  RunningStandin standin;
  std::shared_ptr<standin::ProjectRecordBook> book = standin::installProjectReadModels(standin.server);
};

// Local until the server lists the project, then the server's received
// figure, even while the local list differs; the PDF prints what the footer
// shows.
TEST_F(FunderPaymentsServerTotalTest, TheFooterAndTheReportShowTheServersReceivedFigureOnceListed) {
  seedProject();
  seedThree();
  screen = openWithShortcuts<FunderPaymentsScreen>();
  // Waits until the server has been asked at least once. The project is not in its book yet, so
  // the local sums staying in the footer is the fallback and not merely an early look.
  ASSERT_TRUE(settleUntil([&] { return summaryRequests() >= 1 && !footerTotal().isEmpty(); }));
  settle();
  EXPECT_EQ(footerTotal(), footerTextOf({1750.5, 1000000}));
  EXPECT_EQ(screen->footerTotal(), (DualAmount{1750.5, 1000000}));

  // Another device's payment reached the server; this one has not pulled it.
  book->put("projects", "p1", QJsonObject{{"name", "مشروع النخيل"}});
  book->put("funder_payments", "f9", QJsonObject{{"project_id", "p1"}, {"amount", 4000}, {"currency", "USD"}});
  // Makes the page ask for the figures again after the book has changed.
  scope->read(serverFiguresRefreshProvider).fire();
  ASSERT_TRUE(settleUntil([&] { return footerTotal() == footerTextOf({4000, 0}); }));
  // Still the three local payments: only the total came from the server, not the payment behind
  // it.
  EXPECT_EQ(screen->table()->config().rowCount, 3);

  saveDialog.path = path("receipts.pdf");
  window->activateWindow();
  QTest::keyClick(screen, Qt::Key_P, Qt::AltModifier);
  ASSERT_TRUE(settleUntil([&] { return toasts(ToastType::success).contains("تم تحميل الملف بنجاح"); }));
  const QString text = pdfLetters(saveDialog.path);
  EXPECT_TRUE(text.contains(letters(funderPaymentsTotalLine(DualAmount{4000, 0}).usd + u'$')));
  // 1,750.5 is the local dollar total and not the amount of any payment, so finding it would mean
  // that the report summed the list itself.
  EXPECT_FALSE(text.contains(letters(QStringLiteral("1,750.5"))));
  // Every payment is still printed.
  EXPECT_TRUE(text.contains(letters(QStringLiteral("250.5"))));
}

}  // namespace
}  // namespace korvane::test
