// The suppliers list and the supplier form, driven with events inside the
// shell, wide and narrow.

#include <QLabel>
#include <QLineEdit>

#include "core/widgets/app_fields.h"
#include "core/widgets/card_grid.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "features/suppliers/presentation/supplier_modal_form.h"
#include "features/suppliers/presentation/supplier_screens.h"
#include "features/suppliers/presentation/supplier_shell.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "suppliers_ui/supplier_ui_fixture.h"

namespace korvane::test {
namespace {

class SuppliersListTest : public SupplierUiTest {
 protected:
  // Null whenever another page is in front, so it must be asked again after each move and not
  // kept.
  SuppliersListScreen* list() { return qobject_cast<SuppliersListScreen*>(h->page()); }
  QStringList shownCards() {
    QStringList out;
    // No grid means an empty list, as when an empty state stands in its place. Otherwise the ids
    // are cut from the object names in grid order: "supplierCard:S2" gives "S2".
    if (auto* grid = list()->findChild<CardGrid*>("supplierGrid")) {
      for (QWidget* c : grid->cards()) out << c->objectName().mid(QStringLiteral("supplierCard:").size());
    }
    return out;
  }
  void openList() { go(QStringLiteral("/project/P1/suppliers")); }
  void chooseOnCard(const QString& id, RowAction action) {
    auto* card = list()->findChild<ProjItemCard*>(QStringLiteral("supplierCard:") + id);
    ASSERT_NE(card, nullptr);
    QWidget* actions = card->findChild<QWidget*>("cardActions");
    ASSERT_NE(actions, nullptr);
    // The same object name is used for the wide row of buttons and for the narrow menu, so both
    // casts are tried and the one that fits sends the signal.
    if (auto* wide = qobject_cast<RowActions*>(actions)) emit wide->actionChosen(action);
    if (auto* menu = qobject_cast<RowActionsMenu*>(actions)) emit menu->actionChosen(action);
    settleDb();
  }
};

TEST_F(SuppliersListTest, ListsCardsWithTheirFiguresWideAndNarrow) {
  for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
    start(size);
    seedProject();
    seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"), 1);
    // The empty material is deliberate: this card must show "—" in its place, which is checked
    // further down.
    seedSupplier(QStringLiteral("S2"), QStringLiteral("Beton Co"), QString(), 2);
    const QString invoice = addInvoice(QStringLiteral("حديد 12"), AppCurrency::usd);
    addItem(invoice, QStringLiteral("قضبان"), 2, 150);
    addPayment(120, AppCurrency::usd);
    openList();
    ASSERT_NE(list(), nullptr);
    // S2 was created at minute 2 and S1 at minute 1, so the newer card stands first.
    ASSERT_TRUE(waitFor([&] { return shownCards() == QStringList({"S2", "S1"}); }));
    auto* card = list()->findChild<ProjItemCard*>("supplierCard:S1");
    QStringList texts;
    for (auto* l : card->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("مطلوب (فواتير)"));
    EXPECT_TRUE(texts.contains("مدفوع"));
    const auto duals = card->findChildren<CurrencyDual*>();
    ASSERT_EQ(duals.size(), 2);
    // The first pair of amounts is what the invoices ask for, 2 × 150 = 300; the second is what
    // was paid, 120. Neither is reduced by the other.
    EXPECT_EQ(duals.at(0)->usdLine()->value(), 300);
    EXPECT_EQ(duals.at(1)->usdLine()->value(), 120);
    auto* other = list()->findChild<ProjItemCard*>("supplierCard:S2");
    QStringList otherTexts;
    for (auto* l : other->findChildren<QLabel*>()) otherTexts << l->text();
    EXPECT_TRUE(otherTexts.contains("—"));
    EXPECT_TRUE(list()->searchBox()->isVisibleTo(list()));
    ASSERT_NE(button("+ مورد جديد"), nullptr);
    shotAt(QStringLiteral("suppliers_list"));
    h.reset();
  }
}

TEST_F(SuppliersListTest, EmptyProjectShowsTheFirstEmptyStateAndNoSearch) {
  start();
  seedProject();
  openList();
  // "noSuppliers" stands for a project with no supplier at all; a search that finds nothing shows
  // "noMatches" instead.
  ASSERT_TRUE(waitFor([&] { return list()->findChild<EmptyState*>("noSuppliers") != nullptr; }));
  EXPECT_EQ(list()->findChild<EmptyState*>("noSuppliers")->title(), "لا يوجد موردين مضافين");
  EXPECT_FALSE(list()->searchBox()->isVisibleTo(list()));
  shotAt(QStringLiteral("suppliers_list_empty"));
}

TEST_F(SuppliersListTest, SearchMatchesNameOrMaterialTrimmedAndCaseBlind) {
  start();
  seedProject();
  seedSupplier(kSupplier, QStringLiteral("مؤسسة النور"), QStringLiteral("اسمنت"), 1);
  seedSupplier(QStringLiteral("S2"), QStringLiteral("Beton Co"), QStringLiteral("بلوك"), 2);
  openList();
  ASSERT_TRUE(waitFor([&] { return shownCards().size() == 2; }));
  const struct {
    QString text;
    // "  beton " covers both outer blanks and letter case, "اسمنت" matches a material and not a
    // name, and the empty text brings back both cards, newest first.
    QStringList shown;
  } cases[] = {{"  beton ", {"S2"}}, {"اسمنت", {"S1"}}, {"BETON", {"S2"}}, {"", {"S2", "S1"}}};
  for (const auto& c : cases) {
    // Setting the text directly skips the typing delay, so one settle is enough before the cards
    // are read.
    list()->setSearchText(c.text);
    h->settle();
    EXPECT_EQ(shownCards(), c.shown) << c.text.toStdString();
  }
  // Typed into the box, through its debounce.
  list()->searchBox()->field()->setFocus();
  // The last case left the search empty, so the typed words are the whole search text.
  typeText(list()->searchBox()->field(), QStringLiteral("لا شيء"));
  ASSERT_TRUE(waitFor([&] { return list()->findChild<EmptyState*>("noMatches") != nullptr; }));
  EXPECT_EQ(list()->findChild<EmptyState*>("noMatches")->subtitle(), "جرّب كلمة بحث مختلفة.");
}

TEST_F(SuppliersListTest, AltNAddsASupplierThroughTheForm) {
  start();
  seedProject();
  openList();
  ASSERT_TRUE(waitFor([&] { return list()->findChild<EmptyState*>("noSuppliers") != nullptr; }));
  altN();
  // This pointer is good until the form closes. After the save the test searches the window again
  // instead of touching it.
  auto* form = find<SupplierModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "مورد جديد");
  // Blanks only: the error, nothing written.
  typeText(form->nameField()->lineEdit(), QStringLiteral("   "));
  save(form->actions());
  EXPECT_EQ(form->nameField()->errorText(), std::optional<QString>("هذا الحقل مطلوب"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM suppliers"), 0);
  // The three blanks are still in the field and the name is added after them, so the exact match
  // in the query below also proves that outer blanks are dropped on saving.
  typeText(form->nameField()->lineEdit(), QStringLiteral("مؤسسة الحديد"));
  // The error must go away while typing, before the next save.
  EXPECT_EQ(form->nameField()->errorText(), std::nullopt);
  typeText(form->materialField()->lineEdit(), QStringLiteral("حديد"));
  shotAt(QStringLiteral("supplier_form_add"));
  save(form->actions());
  ASSERT_TRUE(waitFor([&] { return find<SupplierModalForm>() == nullptr; }));
  EXPECT_TRUE(toasts(ToastType::success).contains("تم إضافة المورد"));
  ASSERT_TRUE(waitFor([&] { return shownCards().size() == 1; }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM suppliers WHERE name = 'مؤسسة الحديد' AND material = 'حديد'"), 1);
  // The new card's title carries the clock of its unsent change.
  ASSERT_TRUE(waitFor([&] {
    // The badge may not be built yet when the card first appears, so a missing one means waiting
    // on and not failing.
    auto* badge = list()->findChild<SyncPendingBadge*>();
    return badge != nullptr && badge->state() == SyncPendingState::pending;
  }));
}

TEST_F(SuppliersListTest, DuplicateKeepsTheFormOpenWithTheMessage) {
  start();
  seedProject();
  seedSupplier(kSupplier, QStringLiteral("النور"), QStringLiteral("اسمنت"), 1);
  openList();
  ASSERT_TRUE(waitFor([&] { return shownCards().size() == 1; }));
  // The form is opened by a direct call, as the key and the button are not what is tested here.
  list()->addSupplier();
  auto* form = find<SupplierModalForm>();
  ASSERT_NE(form, nullptr);
  // Name and material both equal those of S1, since the message speaks of the two together.
  typeText(form->nameField()->lineEdit(), QStringLiteral("النور"));
  typeText(form->materialField()->lineEdit(), QStringLiteral("اسمنت"));
  save(form->actions());
  ASSERT_TRUE(waitFor([&] { return !toasts(ToastType::error).isEmpty(); }));
  // last() takes the newest error toast.
  EXPECT_EQ(toasts(ToastType::error).last(), "هذا المورد موجود بنفس الاسم ونوع المادة");
  // The form must still be there after the refusal, so that the entry can be corrected.
  EXPECT_NE(find<SupplierModalForm>(), nullptr);
}

TEST_F(SuppliersListTest, EditAndDeleteFromTheCard) {
  start();
  seedProject();
  seedSupplier(kSupplier, QStringLiteral("النور"), QStringLiteral("اسمنت"), 1);
  openList();
  ASSERT_TRUE(waitFor([&] { return shownCards().size() == 1; }));
  chooseOnCard(kSupplier, RowAction::edit);
  auto* form = find<SupplierModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(find<ModalFrame>()->findChild<QLabel*>()->text(), "تعديل المورد");
  EXPECT_EQ(form->nameField()->text(), "النور");
  EXPECT_EQ(form->materialField()->text(), "اسمنت");
  // The text is added to the stored name, so "النور" becomes "النور الجديد", the value looked for
  // below.
  typeText(form->nameField()->lineEdit(), QStringLiteral(" الجديد"));
  save(form->actions());
  ASSERT_TRUE(waitFor([&] { return find<SupplierModalForm>() == nullptr; }));
  EXPECT_TRUE(toasts(ToastType::success).contains("تم التعديل"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM suppliers WHERE name = 'النور الجديد'"), 1);

  // The card is found again by its id, because the edit may have rebuilt the grid.
  chooseOnCard(kSupplier, RowAction::remove);
  // answer() needs a dialog to act on, so the test waits until it is there.
  ASSERT_TRUE(waitFor([&] { return find<ConfirmDialog>() != nullptr; }));
  answer(true);
  ASSERT_TRUE(waitFor([&] { return list()->findChild<EmptyState*>("noSuppliers") != nullptr; }));
  // The row stays in the table with its mark set. count() returns the value of is_deleted here,
  // not a number of rows.
  EXPECT_EQ(count("SELECT is_deleted FROM suppliers WHERE id = 'S1'"), 1);
}

TEST_F(SuppliersListTest, ReadOnlyProjectHidesAddAndCardActionsButCardsStillOpen) {
  start({600, 900});
  seedProject(QStringLiteral("منتهي"));
  seedSupplier(kSupplier, QStringLiteral("النور"), QStringLiteral("اسمنت"), 1);
  openList();
  ASSERT_TRUE(waitFor([&] { return shownCards().size() == 1; }));
  EXPECT_EQ(button("+ مورد جديد"), nullptr);
  auto* card = list()->findChild<ProjItemCard*>("supplierCard:S1");
  // Neither the buttons nor the menu may be built, so chooseOnCard() would fail on this card.
  EXPECT_EQ(card->findChild<QWidget*>("cardActions"), nullptr);
  altN();
  // altN() has already settled the events, so a form opened by the key would be found by now.
  EXPECT_EQ(find<SupplierModalForm>(), nullptr);
  shotAt(QStringLiteral("suppliers_list_read_only"));
  // The press lands halfway across and 10 pixels above the lower edge: a card 300 wide and 200
  // high is pressed at (150, 190).
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 10));
  settleDb();
  // Reaching the supplier's own shell shows that read-only takes away changes but not the way in.
  ASSERT_TRUE(waitFor([&] { return find<SupplierShell>() != nullptr; }));
}

}  // namespace
}  // namespace korvane::test
