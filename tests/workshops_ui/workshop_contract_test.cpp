// The workshop frame, the contract tab and the contract item form.

#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_table.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/table_query.h"
#include "features/meta/data/meta_providers.h"
#include "features/workshops/presentation/contract_item_modal_form.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "features/workshops/presentation/workshop_shell.h"
#include "workshop_ui_fixture.h"

namespace korvane::test {
namespace {

// Opens the contract tab of one workshop over a seeded database and checks its table, its
// read-only state, and adding, editing and deleting items. Tests start the shell, seed the rows
// and only then navigate. Changes made through the form or the delete dialog are then checked in
// the screen's list or the stored row. Most of these effects arrive later through the event loop,
// so the tests wait for a condition before they read a result.
class WorkshopContractTest : public WorkshopUiTest {
 protected:
  // Returns null when the screen never appears. The result of the second wait is ignored, so
  // callers that need rows still wait for shownItems to reach the expected size.
  WorkshopContractScreen* openContract() {
    go(QStringLiteral("/project/p1/workshop/w1/contract"));
    auto* screen = waitFor<WorkshopContractScreen>();
    if (screen) waitUntil([&] { return screen->table()->mode() != AppTable::Mode::loading; });
    return screen;
  }
  QString firstUnit() { return scope().read(metaEnumsProvider).state().contractUnits.value(0); }
};

TEST_F(WorkshopContractTest, FrameShowsTheTradeBadgeAndTabsAndTheTableItsItems) {
  start();
  seedBase();
  seedItem("i1", "سقف نظامي", firstUnit(), 12.5, AppCurrency::usd, 0, 1);
  // An item with neither description nor unit still gets its row, as the count of two below shows.
  seedItem("i2", "", "", 150000, AppCurrency::syp, 0, 2);
  auto* screen = openContract();
  ASSERT_NE(screen, nullptr);
  auto* shell = find<WorkshopShell>();
  ASSERT_NE(shell, nullptr);
  auto* badge = qobject_cast<StatusBadge*>(shell->header()->findChild<StatusBadge*>());
  ASSERT_NE(badge, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownItems().size() == 2; }));
  EXPECT_EQ(screen->shownItems()[0].id, "i1");  // oldest first
  EXPECT_EQ(screen->table()->config().columns.size(), 4);
  QStringList headers;
  for (const auto& c : screen->table()->config().columns) headers << c.label;
  EXPECT_EQ(headers, (QStringList{"الوصف", "الوحدة", "العملة", "سعر الوحدة"}));
  ASSERT_NE(screen->addButton(), nullptr);
  EXPECT_EQ(screen->addButton()->label(), "+ إضافة بند للعقد");
  // The builder is a callable that may be empty; a set one means the rows offer actions.
  EXPECT_TRUE(static_cast<bool>(screen->table()->config().rowActionsBuilder));
  shotOf("workshop_contract_1280x720");

  // Sorting by the price, then descending.
  screen->query()->sort(3);
  settle();
  // Ascending puts 12.5 before 150,000: the bare figures are compared, whatever their currency.
  // This is also the unsorted order, so only the second sort shows that the rows really move.
  EXPECT_EQ(screen->shownItems()[0].id, "i1");
  // Sorting by the same column again turns the direction round.
  screen->query()->sort(3);
  settle();
  EXPECT_EQ(screen->shownItems()[0].id, "i2");

  // At 600 pixels wide the table switches to its narrow layout.
  resize({600, 900});
  EXPECT_EQ(screen->table()->mode(), AppTable::Mode::narrow);
  shotOf("workshop_contract_600x900");
}

TEST_F(WorkshopContractTest, NoItemsShowsItsEmptyState) {
  start();
  seedBase();
  auto* screen = openContract();
  ASSERT_NE(screen, nullptr);
  // openContract has waited for loading to end, so this is the settled state of an empty contract
  // and not a passing one.
  auto* empty = screen->table()->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), "لم يُضاف بند بعد");
}

TEST_F(WorkshopContractTest, ReadOnlyProjectHidesAddAndRowActions) {
  start();
  // This project status makes the workshop's tabs read-only.
  seedBase(QStringLiteral("منتهي"));
  seedItem("i1", "سقف", "م2", 1, AppCurrency::usd);
  auto* screen = openContract();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownItems().size() == 1; }));
  EXPECT_EQ(screen->addButton(), nullptr);
  EXPECT_FALSE(static_cast<bool>(screen->table()->config().rowActionsBuilder));
  // The shortcut must be off as well, or the form could still be opened without the button.
  altN();
  EXPECT_EQ(find<ContractItemModalForm>(), nullptr);
}

TEST_F(WorkshopContractTest, AltNOpensTheItemFormAndEveryMissingFieldIsNamedAtOnce) {
  start();
  seedBase();
  auto* screen = openContract();
  ASSERT_NE(screen, nullptr);
  altN();
  auto* form = waitFor<ContractItemModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "إضافة بند جديد للعقد");
  EXPECT_EQ(form->unitField()->comboBox()->itemText(0), "— اختر وحدة —");
  EXPECT_EQ(form->currencyField()->comboBox()->itemText(0), "— اختر عملة —");
  EXPECT_EQ(form->currencyField()->comboBox()->itemText(1), "$ دولار");
  EXPECT_EQ(form->currencyField()->comboBox()->itemText(2), "ل.س سوري");
  // Nothing has been filled in, so this one click must mark all four fields instead of stopping at
  // the first.
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(form->descriptionField()->errorText(), "هذا الحقل مطلوب");
  EXPECT_EQ(form->unitField()->errorText(), "اختر وحدة القياس");
  EXPECT_EQ(form->currencyField()->errorText(), "اختر العملة");
  EXPECT_EQ(form->priceField()->errorText(), "هذا الحقل مطلوب");
  shotOf("contract_item_form_errors_1280x720");
  // The refused save has written nothing.
  EXPECT_EQ(count("SELECT COUNT(*) FROM contract_items"), 0);

  retype(form->descriptionField()->lineEdit(), "سقف نظامي");
  choose(form->unitField(), 1);
  // Choosing a value clears the field's error at once, without another save.
  EXPECT_EQ(form->unitField()->errorText(), std::nullopt);
  choose(form->currencyField(), 1);
  EXPECT_EQ(form->currencyField()->errorText(), std::nullopt);
  // The price's suffix follows the chosen currency.
  EXPECT_EQ(form->priceField()->lineEdit()->suffixLabel()->text(), "$");
  retype(form->priceField()->lineEdit(), "-0");  // no minus sign can be typed
  EXPECT_EQ(form->priceField()->text(), "0");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  // Waits on the screen's own list, so the new item must have been stored and come back to the
  // open table.
  ASSERT_TRUE(waitUntil([&] { return screen->shownItems().size() == 1; }));
  EXPECT_EQ(find<ContractItemModalForm>(), nullptr);
  const ContractItem item = screen->shownItems()[0];
  EXPECT_EQ(item.description, "سقف نظامي");
  EXPECT_EQ(item.unit, firstUnit());
  EXPECT_EQ(item.unitPrice, 0);  // a price of 0 is accepted
  EXPECT_EQ(item.currency, AppCurrency::usd);
}

TEST_F(WorkshopContractTest, AnUntouchedPriceKeepsItsStoredValueOnEdit) {
  start();
  seedBase();
  // The third decimal matters: the form shows two, so saving the shown text would turn 10.127 into
  // 10.13.
  const ContractItem stored = seedItem("i1", "سقف", QString(), 10.127, AppCurrency::syp);
  auto* screen = openContract();
  ASSERT_NE(screen, nullptr);
  // A unit from the list, written as the form would.
  await(db().transaction(
      [unit = firstUnit()](Tx& tx) { tx.execute("UPDATE contract_items SET unit = ? WHERE id = 'i1'", unit); }));
  // The edit form is given the item as the screen holds it, so the screen must first have picked
  // up the unit written above.
  ASSERT_TRUE(waitUntil([&] { return screen->shownItems().size() == 1 && !screen->shownItems()[0].unit.isEmpty(); }));
  screen->editItem(screen->shownItems()[0]);
  auto* form = waitFor<ContractItemModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "تعديل بند العقد");
  EXPECT_EQ(form->priceField()->text(), "10.13");
  EXPECT_EQ(form->priceField()->lineEdit()->suffixLabel()->text(), "ل.س");
  // Only the description is changed; the price field is left alone.
  retype(form->descriptionField()->lineEdit(), "سقف مائل");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return find<ContractItemModalForm>() == nullptr; }));
  const auto row = selectOne<ContractItemRow>("SELECT * FROM contract_items WHERE id = ?", "i1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->description, "سقف مائل");
  // Allows only a difference of a few units in the last place, so the rounded 10.13 would fail.
  EXPECT_DOUBLE_EQ(row->unitPrice, 10.127);
}

TEST_F(WorkshopContractTest, DeleteAsksThenRemovesTheRow) {
  start();
  seedBase();
  seedItem("i1", "سقف", "م2", 1, AppCurrency::usd);
  auto* screen = openContract();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownItems().size() == 1; }));
  // Only asks at this point; the row goes after the dialog is answered with yes.
  screen->deleteItem("i1");
  auto* dialog = waitFor<ConfirmDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->messageLabel()->text(), "حذف هذا البند من العقد؟");
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return screen->shownItems().isEmpty(); }));
  // Deleting an item shows no success toast, unlike deleting a payment.
  EXPECT_TRUE(toasts(ToastType::success).isEmpty());
}

}  // namespace
}  // namespace korvane::test
