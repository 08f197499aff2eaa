// The settlement tab and the settle-quantity form.

#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_table.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/stamp_row.h"
#include "features/workshops/presentation/settle_quantity_modal_form.h"
#include "features/workshops/presentation/workshop_payment_modal_form.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "support/ui/table_sight.h"
#include "workshop_ui_fixture.h"

namespace korvane::test {
namespace {

// Drives the settlement tab of workshop w1 from seeded rows to what a person sees and what the
// database keeps. Contract items and payments go in first, the tab is opened by its route, and the
// three stamps are read by position: due, paid and remaining, with USD and SYP kept apart.
// Quantities are changed through the settle form, so a typed text is followed through the save
// into the contract_items row and back into the stamps. start() has to come before any seeding,
// because the database belongs to the harness it builds. The page refreshes while events run, so
// tests wait for a condition before they read figures or index lines.
class WorkshopSettlementTest : public WorkshopUiTest {
 protected:
  // The route names p1 and w1, so seedBase() has to run first. A null result means that the screen
  // never appeared; the wait for the stamps is not reported, so tests check the figures
  // themselves.
  WorkshopSettlementScreen* openSettlement() {
    go(QStringLiteral("/project/p1/workshop/w1/settlement"));
    auto* screen = waitFor<WorkshopSettlementScreen>();
    if (screen) waitUntil([&] { return screen->stamps() != nullptr; });
    return screen;
  }
  // The USD and SYP figures of the stamp at `index`.
  std::pair<double, double> stamp(WorkshopSettlementScreen* screen, int index) {
    // The index follows the order of the child widgets: 0 is due, 1 is paid, 2 is remaining.
    const auto duals = screen->stamps()->findChildren<CurrencyDual*>();
    auto* dual = duals.value(index);
    // value() gives a null pointer past the end, and {-1, -1} then stands for "no such stamp": a
    // wait on it keeps polling and a comparison fails with readable numbers.
    if (!dual) return {-1, -1};
    return {dual->usdLine()->value(), dual->sypLine()->value()};
  }
  // Calls the screen's edit method directly instead of clicking in the row. `row` is not
  // range-checked, so wait until shownLines() holds it. The form gets the item as the screen holds
  // it, which can be older than the database row.
  SettleQuantityModalForm* openQuantity(WorkshopSettlementScreen* screen, int row) {
    screen->editQuantity(screen->shownLines()[row]);
    return waitFor<SettleQuantityModalForm>();
  }
  // Has no is_deleted condition, so an item marked deleted is still found; the test of the deleted
  // item reads it this way.
  std::optional<ContractItemRow> item(const QString& id) {
    return selectOne<ContractItemRow>("SELECT * FROM contract_items WHERE id = ?", id);
  }
};

TEST_F(WorkshopSettlementTest, StampsAndTableFollowTheQuantities) {
  start();
  seedBase();
  // The last two arguments are the settled quantity and the creation second. i1 is created before
  // i2 and is expected in row 0.
  seedItem("i1", "سقف نظامي", "م2", 10, AppCurrency::usd, 0, 1);
  seedItem("i2", "جدران", "م2", 1000, AppCurrency::syp, 0, 2);
  seedPayment("pay1", 50, AppCurrency::usd, QDate(2024, 1, 1));
  auto* screen = openSettlement();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownLines().size() == 2; }));
  // No quantities yet: nothing due, the paid amount, minus it remaining.
  EXPECT_EQ(stamp(screen, 0), std::make_pair(0.0, 0.0));
  EXPECT_EQ(stamp(screen, 1), std::make_pair(50.0, 0.0));
  EXPECT_EQ(stamp(screen, 2), std::make_pair(-50.0, 0.0));
  EXPECT_EQ(screen->table()->config().footerCells.size(), 2);
  ASSERT_NE(screen->addPaymentButton(), nullptr);

  auto* form = openQuantity(screen, 0);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "تعديل الكمية المقاسة");
  EXPECT_EQ(form->fieldLabel(), "الكمية (م2) لـ سقف نظامي");
  EXPECT_EQ(form->quantityField()->text(), "");       // 0 opens empty
  retype(form->quantityField()->lineEdit(), "١٢.٥");  // Arabic-Indic digits
  // The field itself rewrites the digits as they are typed, so the person sees 12.5 before saving.
  EXPECT_EQ(form->quantityField()->text(), "12.5");
  shotOf("settle_quantity_form_1280x720");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  // 12.5 at 10 USD each is 125 due. The wait spans the save and the refresh of the screen that
  // follows it.
  ASSERT_TRUE(waitUntil([&] { return stamp(screen, 0).first == 125; }));
  // A saved quantity raises no success toast; the changed figures are the only answer.
  EXPECT_TRUE(toasts(ToastType::success).isEmpty());
  // 125 due less 50 paid leaves 75. SYP stays 0 because the SYP item i2 still has no quantity.
  EXPECT_EQ(stamp(screen, 2), std::make_pair(75.0, 0.0));
  EXPECT_DOUBLE_EQ(item("i1")->settledQuantity, 12.5);
  shotOf("workshop_settlement_1280x720");
  resize({600, 900});
  EXPECT_EQ(screen->table()->mode(), AppTable::Mode::narrow);
  shotOf("workshop_settlement_600x900");
}

// One line: the table asks for the row and, when the columns scroll, for
// the horizontal bar under it, so the row shows whole above the bar with no
// vertical bar beside it; every column can be scrolled whole into view.
TEST_F(WorkshopSettlementTest, OneLineShowsWholeAboveTheHorizontalBarWithoutAVerticalOne) {
  // start() replaces the harness on each pass, so the same ids are seeded again for the second
  // width.
  for (const int width : {900, 1400}) {
    start({width, 720});
    seedBase();
    seedItem("i1", "سقف نظامي", "م2", 10, AppCurrency::usd, 12.5, 1);
    auto* screen = openSettlement();
    ASSERT_NE(screen, nullptr);
    AppTable* table = screen->table();
    ASSERT_TRUE(waitUntil([&] { return screen->shownLines().size() == 1 && table->mode() == AppTable::Mode::wide; }));
    // The wait above ends as soon as the mode is right; the extra rounds let the layout come to
    // rest before it is measured.
    settle();
    QScrollBar* vertical = table->bodyVerticalScrollBar();
    QScrollBar* horizontal = table->bodyHorizontalScrollBar();
    EXPECT_FALSE(vertical->isVisible()) << width;
    // A hidden widget still reports a height, so the bar counts only while it is visible.
    const int bar = horizontal->isVisible() ? horizontal->height() : 0;
    EXPECT_EQ(table->bodyHeight(), AppTable::kRowHeight + bar) << width;
    if (horizontal->isVisible()) {
      // Both rectangles are mapped to the table, which makes their edges comparable.
      EXPECT_LT(rectIn(table->rowButton(0), table).bottom(), rectIn(horizontal, table).top()) << width;
    }
    // The first column has to be whole without any scrolling; the other five only have to be
    // reachable.
    EXPECT_TRUE(cellWholeInView(*table, 0, 0)) << width;
    for (int column = 1; column < 6; ++column)
      EXPECT_TRUE(canScrollWholeIntoView(*table, 0, column)) << width << " column " << column;
    // Brings the first column back for the picture, wherever the scroll checks left the bar.
    horizontal->setValue(0);
    shotOf(QStringLiteral("workshop_settlement_one_line_%1x720").arg(width));
  }
}

TEST_F(WorkshopSettlementTest, RemainingInTheRedInEitherCurrencyTonesTheWholeStamp) {
  start();
  seedBase();
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd, 10, 1);
  seedPayment("pay1", 5, AppCurrency::syp, QDate(2024, 1, 1));
  auto* screen = openSettlement();
  ASSERT_NE(screen, nullptr);
  // 10 units at 10 USD are 100 due with nothing paid in USD, and 5 SYP are paid with nothing due
  // in SYP: remaining is 100 USD and -5 SYP. One negative currency is enough for the tone.
  ASSERT_TRUE(waitUntil([&] { return stamp(screen, 2) == std::make_pair(100.0, -5.0); }));
  auto* row = qobject_cast<StampRow*>(screen->stamps());
  ASSERT_NE(row, nullptr);
  // The third stamp's value is drawn in the negative tone.
  auto* remaining = screen->stamps()->findChildren<CurrencyDual*>().value(2);
  ASSERT_NE(remaining, nullptr);
  EXPECT_EQ(remaining->palette().color(QPalette::WindowText).rgba(), stampToneColour(StampTone::negative));
  auto* paid = screen->stamps()->findChildren<CurrencyDual*>().value(1);
  // The tone belongs to each stamp: paid stays positive beside a negative remainder.
  EXPECT_EQ(paid->palette().color(QPalette::WindowText).rgba(), stampToneColour(StampTone::positive));
}

TEST_F(WorkshopSettlementTest, SettleFormRulings) {
  start();
  seedBase();
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd, 3.456, 1);
  auto* screen = openSettlement();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownLines().size() == 1; }));

  // An untouched field saves the stored quantity, not its rounded text.
  auto* form = openQuantity(screen, 0);
  ASSERT_NE(form, nullptr);
  // 3.456 is shown with two decimals. Saving that text would store 3.46 and move the amount due
  // from 34.56 to 34.60.
  EXPECT_EQ(form->quantityField()->text(), "3.46");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  // The form closes once the save has succeeded, so its absence is the signal that the row can be
  // read.
  ASSERT_TRUE(waitUntil([&] { return find<SettleQuantityModalForm>() == nullptr; }));
  EXPECT_DOUBLE_EQ(item("i1")->settledQuantity, 3.456);

  // Thousands separators are read; a cleared field stores 0.
  struct Case {
    QString typed;
    double stored;
  } cases[] = {{"1,250.5", 1250.5}, {"", 0}};
  // Each save closes the form, so every case opens a new one.
  for (const auto& c : cases) {
    form = openQuantity(screen, 0);
    ASSERT_NE(form, nullptr);
    retype(form->quantityField()->lineEdit(), c.typed);
    QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return find<SettleQuantityModalForm>() == nullptr; })) << c.typed.toStdString();
    EXPECT_DOUBLE_EQ(item("i1")->settledQuantity, c.stored) << c.typed.toStdString();
  }
  // The item now has 0: the field opens empty.
  ASSERT_TRUE(waitUntil([&] { return screen->shownLines()[0].item.settledQuantity == 0; }));
  form = openQuantity(screen, 0);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->quantityField()->text(), "");
  // An unreadable text is refused under the field.
  form->quantityField()->setText(".");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  // A refused save closes nothing that could be waited for, so the events are simply run before
  // the message is read.
  settle();
  EXPECT_EQ(form->quantityField()->errorText(), "قيمة غير صحيحة");
  EXPECT_NE(find<SettleQuantityModalForm>(), nullptr);
}

TEST_F(WorkshopSettlementTest, TheSaveWritesOnlyTheQuantityOfTheLiveLocalItem) {
  start();
  seedBase();
  const ContractItem shown = seedItem("i1", "سقف", "م2", 10, AppCurrency::usd, 0, 1);
  auto* screen = openSettlement();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownLines().size() == 1; }));
  // A copy of the item that differs from the local row (as a server's copy may).
  ContractItem other = shown;
  other.description = "وصف الخادم";
  other.unitPrice = 99;
  other.currency = AppCurrency::syp;
  // Opened without the screen, so that the form holds the differing copy. Only its id and the
  // typed quantity may reach the row.
  SettleQuantityModalForm::open(screen, scope(), other);
  auto* form = waitFor<SettleQuantityModalForm>();
  ASSERT_NE(form, nullptr);
  retype(form->quantityField()->lineEdit(), "7");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return find<SettleQuantityModalForm>() == nullptr; }));
  const auto row = item("i1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->description, "سقف");
  EXPECT_DOUBLE_EQ(row->unitPrice, 10);
  // The row keeps the currency as its Arabic word, not as the enum value.
  EXPECT_EQ(row->currency, "دولار");
  EXPECT_DOUBLE_EQ(row->settledQuantity, 7);

  // An item deleted meanwhile is not brought back: the save fails in a toast.
  await(db().transaction([](Tx& tx) { tx.execute("UPDATE contract_items SET is_deleted = 1 WHERE id = 'i1'"); }));
  settle();
  // `shown` still describes a live item, so the form opens normally and the deletion is met only
  // at the save.
  SettleQuantityModalForm::open(screen, scope(), shown);
  form = waitFor<SettleQuantityModalForm>();
  ASSERT_NE(form, nullptr);
  retype(form->quantityField()->lineEdit(), "9");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
  EXPECT_NE(find<SettleQuantityModalForm>(), nullptr);
  // The refused 9 leaves the earlier 7 in place, and the row stays marked deleted.
  EXPECT_DOUBLE_EQ(item("i1")->settledQuantity, 7);
  EXPECT_TRUE(item("i1")->isDeleted);
}

TEST_F(WorkshopSettlementTest, NoLinesShowsTheEmptyStateUnderTheStamps) {
  start();
  seedBase();
  seedPayment("pay1", 20, AppCurrency::usd, QDate(2024, 1, 1));
  auto* screen = openSettlement();
  ASSERT_NE(screen, nullptr);
  // Payments count without any contract line, and the 20 shows that the page has loaded before the
  // empty state is looked up.
  ASSERT_TRUE(waitUntil([&] { return stamp(screen, 1).first == 20; }));
  auto* empty = screen->table()->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), "لا يوجد بنود عقد");
  EXPECT_EQ(empty->subtitle(), "أضف بنود العقد أولاً من تبويب \"العقد\" حتى تستطيع ادخال الكميات هنا.");
}

TEST_F(WorkshopSettlementTest, ReadOnlyProjectHidesThePaymentButtonAndRowActions) {
  start();
  // This status, "stopped", is what makes the project read-only.
  seedBase(QStringLiteral("متوقف"));
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd, 1, 1);
  auto* screen = openSettlement();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownLines().size() == 1; }));
  EXPECT_EQ(screen->addPaymentButton(), nullptr);
  // With no builder set, the table has nothing to make row actions from.
  EXPECT_FALSE(static_cast<bool>(screen->table()->config().rowActionsBuilder));
  altN();
  // The shortcut has to be off as well; hiding the button alone would leave a way to the form.
  EXPECT_EQ(find<WorkshopPaymentModalForm>(), nullptr);
}

TEST_F(WorkshopSettlementTest, AltNOpensThePaymentFormForThisWorkshop) {
  start();
  seedBase();
  auto* screen = openSettlement();
  ASSERT_NE(screen, nullptr);
  altN();
  auto* form = waitFor<WorkshopPaymentModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "تسجيل دفعة لورشة");
  // The form can be there before its workshop field is, so the choice is read only after the field
  // exists.
  ASSERT_TRUE(waitUntil([&] { return form->workshopField() != nullptr; }));
  EXPECT_EQ(form->chosenWorkshopId(), "w1");
}

}  // namespace
}  // namespace korvane::test
