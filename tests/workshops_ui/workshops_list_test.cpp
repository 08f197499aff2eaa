// The workshops page and the workshop form.

#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_skeleton.h"
#include "core/widgets/card_grid.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/search_box.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/presentation/workshop_modal_form.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "features/workshops/presentation/workshop_search.h"
#include "workshop_ui_fixture.h"

namespace korvane::test {
namespace {

// Follows the workshops page of project p1 from seeded rows to cards, and the add and edit form
// from typed text to toasts and stored rows. Tests seed first, open the page by its route and wait
// for the cards, which are told apart by object names ending in the workshop id. Later changes are
// made through the form, through the screen's own methods or straight in the database, and the
// open page is expected to follow without being reopened. The search rule is checked separately on
// a plain list, with no window or database.
class WorkshopsListTest : public WorkshopUiTest {
 protected:
  WorkshopsListScreen* openList() {
    go(QStringLiteral("/project/p1/workshops"));
    auto* screen = waitFor<WorkshopsListScreen>();
    // Skeleton cards stand in while the page loads. Waiting until none is left keeps a loading
    // page from being taken for an empty one.
    waitUntil([&] { return screen->content() && !screen->content()->findChild<AppSkeletonCard*>(); });
    return screen;
  }
  // Collects visible workshop cards in the order of the widget tree, which the first test reads as
  // the order on the page. The name prefix leaves out cards of the same class that show something
  // else.
  QList<ProjItemCard*> cards() {
    QList<ProjItemCard*> out;
    for (auto* c : h->window->findChildren<ProjItemCard*>()) {
      if (c->objectName().startsWith("workshopCard:") && !c->isHidden()) out << c;
    }
    return out;
  }
  // Looks up by exact name and, unlike cards(), does not skip a hidden card.
  ProjItemCard* card(const QString& id) { return h->window->findChild<ProjItemCard*>("workshopCard:" + id); }
  // Gives one entry per label, so contains() on the result matches a label's whole text, not a
  // part of it.
  QStringList cardTexts(ProjItemCard* c) {
    QStringList out;
    for (auto* l : c->findChildren<QLabel*>()) out << l->text();
    return out;
  }
};

TEST_F(WorkshopsListTest, CardsShowTradeItemCountAndPaidAmountsNewestFirst) {
  start();
  seedProject();
  seedWorkshop("w1", "أبو سمير", "نجار بيتون", 1);
  // The empty trade shows as a dash on the card, and the later creation second puts w2 first.
  seedWorkshop("w2", "حفريات الشام", "", 2);
  // seedItem() and seedPayment() use w1 unless told otherwise, so w1 counts two items and w2 none.
  seedItem("i1", "سقف نظامي", "م2", 10, AppCurrency::usd);
  seedItem("i2", "جدران", "م2", 5, AppCurrency::syp);
  seedPayment("pay1", 250, AppCurrency::usd, QDate(2024, 3, 1));
  seedPayment("pay2", 1000000, AppCurrency::syp, QDate(2024, 3, 2));
  auto* screen = openList();
  ASSERT_TRUE(waitUntil([&] { return cards().size() == 2; }));
  // Newest first.
  EXPECT_EQ(cards()[0]->objectName(), "workshopCard:w2");
  // The cards can be there before their counts are, so the text is waited for separately.
  ASSERT_TRUE(waitUntil([&] { return cardTexts(card("w1")).contains("نجار بيتون · 2 بند بالعقد"); }));
  EXPECT_TRUE(cardTexts(card("w2")).contains("— · 0 بند بالعقد"));
  EXPECT_TRUE(cardTexts(card("w1")).contains("المدفوع له حتى الآن"));
  auto* paid = card("w1")->findChild<CurrencyDual*>();
  ASSERT_NE(paid, nullptr);
  // Payments are totalled for each currency on its own: 250 USD and 1,000,000 SYP, with no
  // conversion between them.
  EXPECT_EQ(paid->usdLine()->value(), 250);
  EXPECT_EQ(paid->sypLine()->value(), 1000000);
  ASSERT_NE(screen->addButton(), nullptr);
  EXPECT_EQ(screen->addButton()->label(), "+ ورشة جديدة");
  EXPECT_TRUE(screen->addButton()->isVisible());
  ASSERT_NE(screen->searchBox(), nullptr);
  EXPECT_TRUE(screen->searchBox()->isVisible());
  EXPECT_TRUE(screen->crumbs()->isVisible());
  shotOf("workshops_list_1280x720");
  resize({600, 900});
  shotOf("workshops_list_600x900");
}

TEST_F(WorkshopsListTest, EmptyProjectAndNoMatchStates) {
  start();
  seedProject();
  auto* screen = openList();
  ASSERT_TRUE(waitUntil([&] { return h->window->findChild<EmptyState*>("noWorkshops") != nullptr; }));
  EXPECT_EQ(h->window->findChild<EmptyState*>("noWorkshops")->title(), "لا يوجد ورشات مضافة");
  EXPECT_EQ(screen->searchBox(), nullptr);  // nothing to search yet
  shotOf("workshops_list_empty_1280x720");

  seedWorkshop("w1", "أبو سمير", "Plumber", 1);
  // The page is already open; the new row has to replace the empty state by itself.
  ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
  ASSERT_NE(screen->searchBox(), nullptr);
  // Matches neither the name nor the trade, with or without the spaces around it.
  screen->setSearchText("  zzz ");
  settle();
  // Has another name than the empty state of a project without workshops, so the two cases cannot
  // be confused.
  auto* none = h->window->findChild<EmptyState*>("noMatches");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->title(), "لا نتائج مطابقة");
  EXPECT_NE(screen->searchBox(), nullptr);  // the search box stays
}

TEST(WorkshopSearchTest, NameOrTradeCaseInsensitive) {
  const std::vector<Workshop> all{{.id = "a", .name = "أبو سمير", .category = "Plumbing"},
                                  {.id = "b", .name = "Karim Tiles", .category = "بلاط"}};
  // Blank text keeps every workshop in its order. "  plumb " is trimmed and found inside
  // "Plumbing", "KARIM" finds "Karim Tiles" whatever the case, and a text found in neither name
  // nor trade gives an empty list.
  struct Case {
    QString text;
    QStringList ids;
  } cases[] = {{"", {"a", "b"}}, {"  plumb ", {"a"}}, {"KARIM", {"b"}},
               {"سمير", {"a"}},  {"بلاط", {"b"}},     {"nothing", {}}};
  for (const auto& c : cases) {
    QStringList ids;
    for (const auto& w : filterWorkshops(all, c.text)) ids << w.id;
    EXPECT_EQ(ids, c.ids) << c.text.toStdString();
  }
}

TEST_F(WorkshopsListTest, ReadOnlyProjectShowsCardsWithoutAddOrCardActions) {
  // Stopped and finished projects are both read-only.
  for (const QString& status : {QStringLiteral("متوقف"), QStringLiteral("منتهي")}) {
    start();
    seedProject(status);
    seedWorkshop("w1", "أبو سمير", "نجار", 1);
    auto* screen = openList();
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_EQ(screen->addButton(), nullptr);
    EXPECT_FALSE(screen->isEditable());
    EXPECT_EQ(cards()[0]->findChild<QWidget*>("cardActions"), nullptr) << status.toStdString();
    // Alt+N opens nothing.
    altN();
    EXPECT_EQ(find<WorkshopModalForm>(), nullptr);
    // Drops the harness before the next status builds its own, so two shells never exist side by
    // side.
    h.reset();
  }
}

TEST_F(WorkshopsListTest, AltNAddsAWorkshopWithTrimmedTexts) {
  start();
  seedProject();
  openList();
  altN();
  auto* form = waitFor<WorkshopModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "ورشة جديدة");
  EXPECT_EQ(form->nameField()->lineEdit()->maxLength(), 200);
  EXPECT_EQ(form->categoryField()->lineEdit()->maxLength(), 120);
  // The spaces around both texts must be gone in the stored row checked below.
  retype(form->nameField()->lineEdit(), "  أبو سمير  ");
  retype(form->categoryField()->lineEdit(), " نجار بيتون ");
  shotOf("workshop_form_add_1280x720");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  // The card appearing shows both that the save went through and that the open list picked it up.
  ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
  EXPECT_EQ(find<WorkshopModalForm>(), nullptr);
  EXPECT_TRUE(toasts(ToastType::success).contains("تم إضافة الورشة"));
  const auto row = selectOne<WorkshopRow>("SELECT * FROM workshops WHERE project_id = ?", "p1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->name, "أبو سمير");
  EXPECT_EQ(row->category, "نجار بيتون");
  // Adding a workshop also queues its change for sync, once. Workshops seeded by a test are not
  // counted here, as none is seeded.
  EXPECT_EQ(count("SELECT COUNT(*) FROM pending_operations WHERE entity_table = 'workshops'"), 1);
  // The new card's title carries the clock of its unsent change.
  ASSERT_TRUE(waitUntil([&] {
    // The list may be empty for a moment while it is rebuilt, and first() must not be called on an
    // empty list.
    auto* badge = cards().isEmpty() ? nullptr : cards().first()->findChild<SyncPendingBadge*>();
    return badge != nullptr && badge->state() == SyncPendingState::pending;
  }));
}

TEST_F(WorkshopsListTest, BlankNameIsRefusedAndADuplicateKeepsTheFormOpen) {
  start();
  seedProject();
  seedWorkshop("w1", "أبو سمير", "نجار", 1);
  auto* screen = openList();
  screen->addWorkshop();
  auto* form = waitFor<WorkshopModalForm>();
  ASSERT_NE(form, nullptr);
  // Spaces alone count as blank. The refusal appears under the field and nothing is written, so
  // the count stays at the seeded 1.
  retype(form->nameField()->lineEdit(), "   ");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(form->nameField()->errorText(), "هذا الحقل مطلوب");
  EXPECT_EQ(count("SELECT COUNT(*) FROM workshops"), 1);
  shotOf("workshop_form_blank_name_1280x720");

  retype(form->nameField()->lineEdit(), "أبو سمير");
  EXPECT_EQ(form->nameField()->errorText(), std::nullopt);  // typing clears the message
  retype(form->categoryField()->lineEdit(), "نجار");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  // Name and trade together equal those of w1. This clash is reported in a toast, unlike the blank
  // name, which is marked at its field.
  ASSERT_TRUE(waitUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
  EXPECT_TRUE(toasts(ToastType::error).contains("هذه الورشة موجودة بنفس الاسم والاختصاص"));
  // Compares pointers: the very same form has to be open still, with the typed text in it, and not
  // a new one.
  EXPECT_EQ(find<WorkshopModalForm>(), form);
  EXPECT_EQ(form->nameField()->text(), "أبو سمير");
  EXPECT_EQ(count("SELECT COUNT(*) FROM workshops"), 1);
}

TEST_F(WorkshopsListTest, EditFromTheCardAndDeleteKeepsItsChildren) {
  start();
  seedProject();
  // The returned copy is handed to editWorkshop() below, which takes a whole workshop, while
  // deleteWorkshop() takes only the id.
  const Workshop w = seedWorkshop("w1", "أبو سمير", "نجار", 1);
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd);
  seedPayment("pay1", 5, AppCurrency::usd, QDate(2024, 1, 1));
  auto* screen = openList();
  ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
  screen->editWorkshop(w);
  auto* form = waitFor<WorkshopModalForm>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "تعديل الورشة");
  EXPECT_EQ(form->nameField()->text(), "أبو سمير");
  EXPECT_EQ(form->categoryField()->text(), "نجار");
  retype(form->nameField()->lineEdit(), "أبو سمير الكبير");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  // The edit closes the form on success, so the stored name is read only after that.
  ASSERT_TRUE(waitUntil([&] { return find<WorkshopModalForm>() == nullptr; }));
  EXPECT_TRUE(toasts(ToastType::success).contains("تم التعديل"));
  EXPECT_EQ(selectOne<WorkshopRow>("SELECT * FROM workshops WHERE id = ?", "w1")->name, "أبو سمير الكبير");

  screen->deleteWorkshop("w1");
  auto* dialog = waitFor<ConfirmDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->messageLabel()->text(),
            "حذف هذه الورشة وبنود عقدها؟ (سجلات الدفعات والكشوفات السابقة تبقى محفوظة باسمها)");
  answer(true);
  // The card leaves the page only after the question has been answered with yes.
  ASSERT_TRUE(waitUntil([&] { return cards().isEmpty(); }));
  // Deleting the workshop leaves its item and its payment unmarked: one live row of each remains.
  EXPECT_EQ(count("SELECT COUNT(*) FROM contract_items WHERE is_deleted = 0"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM workshop_payments WHERE is_deleted = 0"), 1);
}

TEST_F(WorkshopsListTest, AFailedDeleteShowsAnErrorToast) {
  start();
  seedProject();
  seedWorkshop("w1", "أبو سمير", "نجار", 1);
  auto* screen = openList();
  ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
  // Gone meanwhile (another device's delete applied by sync).
  await(db().transaction([](Tx& tx) { tx.execute("UPDATE workshops SET is_deleted = 1 WHERE id = 'w1'"); }));
  screen->deleteWorkshop("w1");
  answer(true);
  ASSERT_TRUE(waitUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
}

TEST_F(WorkshopsListTest, TappingACardOpensTheContractTab) {
  start();
  seedProject();
  seedWorkshop("w1", "أبو سمير", "نجار", 1);
  auto* screen = openList();
  ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
  // Calls the method for opening a card directly; no mouse event is sent. The contract tab, not
  // the settlement tab, is where it must lead.
  screen->openWorkshop("w1");
  ASSERT_NE(waitFor<WorkshopContractScreen>(), nullptr);
}

}  // namespace
}  // namespace korvane::test
