#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/network/network_providers.h"
#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "core/widgets/status_badge.h"
#include "export/export_test_support.h"
#include "features/outgoing/presentation/all_payments_screen.h"
#include "features/suppliers/presentation/supplier_payment_modal_form.h"
#include "features/sync/data/server_figures_refresh_provider.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/presentation/workshop_payment_modal_form.h"
#include "outgoing/outgoing_fixture.h"
#include "shared_providers/channel_registry_provider.h"
#include "support/ui/shell_harness.h"
#include "support/ui/table_sight.h"
#include "support/ui/test_images.h"

namespace korvane::test {
namespace {

using test_shell::ShellHarness;

// The id in this route has to be the one in kOutgoingProject, since the seeded rows belong to it.
const QString kPage = QStringLiteral("/project/p1/all-payments");
constexpr int kAmountColumn = 3;  // "المبلغ المدفوع"

// The server and the save dialog are members while the shell is a local of each test, so the shell
// is gone before the things its scope points to. Set onScreen, and script the server, before
// calling open().
class AllPaymentsScreenTest : public ::testing::Test {
 protected:
  AllPaymentsScreenTest() {
    // The id u-7 is the one open() issues its token for, so the two have to change together.
    server.addUser({"u-7", "rana", "kalimat-sirr", "رنا", "admin"});
    // Started here because open() needs the server's address to configure the client.
    server.start();
  }

  // A signed-in shell of this size whose API client reaches the stand-in,
  // with one project, a workshop, a supplier and three payments.
  std::unique_ptr<ShellHarness> open(QSize size, bool seedPayments = true,
                                     const QString& status = QStringLiteral("نشط")) {
    auto h = std::make_unique<ShellHarness>(size, onScreen);
    ProviderScope& scope = *h->scope;
    // The overrides come before the first read of the scope, just below, so nothing is built from
    // the normal settings.
    scope.overrideWithValue(channelRegistryProvider, &saveDialog.registry);
    scope.overrideWithValue(appSupportFolderProvider, h->folder.path());
    scope.overrideWithValue(apiConfigProvider, ApiConfig::forServer(QString::fromStdString(server.serverAddress())));
    run(scope.read(sessionStorageProvider).saveAccessToken(QString::fromStdString(server.issueToken("u-7"))));
    // The status is captured by value and decides whether the page lets the user change payments;
    // the read-only test passes another one than the default.
    await(scope.read(databaseProvider).transaction([status](Tx& tx) {
      tx.insert(ProjectsTableCompanion::insert({.id = kOutgoingProject,
                                                .name = QStringLiteral("برج الياسمين"),
                                                .type = QStringLiteral("هيكل"),
                                                .status = status,
                                                .createdAt = at(1700000000),
                                                .updatedAt = at(1700000000)}));
    }));
    if (seedPayments) {
      await(scope.read(databaseProvider).transaction([](Tx& tx) {
        tx.insert(namedWorkshopInsert(QStringLiteral("w1"), QStringLiteral("ورشة الحدادة")));
        tx.insert(supplierInsert(QStringLiteral("s1"), QStringLiteral("مؤسسة الإسمنت")));
        tx.insert(workshopPaymentInsert(QStringLiteral("wp1"), QStringLiteral("w1"), 1500, QStringLiteral("دولار"),
                                        1717243200));  // 2024-06-01
        // Same date, amount, currency and creation time as the workshop payment, so the pair
        // exercises the full tie: both must be listed, with the workshop's first.
        tx.insert(supplierPaymentInsert(QStringLiteral("sp1"), QStringLiteral("s1"), 1500, QStringLiteral("دولار"),
                                        1717243200));
        tx.insert(supplierPaymentInsert(QStringLiteral("sp2"), QStringLiteral("s1"), 2500000, QStringLiteral("سوري"),
                                        1715515200));  // 2024-05-12
      }));
    }
    // The rows and the token are in place before signing in and opening the page, so its first
    // load already finds them.
    h->signInUnlocked();
    h->go(kPage);
    return h;
  }

  // Null when the shell ended up on another kind of page.
  static AllPaymentsScreen* screenOf(ShellHarness& h) { return qobject_cast<AllPaymentsScreen*>(h.page()); }

  // Waits until the table shows `rows` rows (and, in a wide window with
  // rows, the footer a total); returns the footer's total, if any.
  static CurrencyDualBadge* waitForTable(AllPaymentsScreen* screen, int rows) {
    CurrencyDualBadge* total = nullptr;
    // The total is demanded only where the footer must have one: with rows, at 820 pixels or more.
    // For an empty or narrow table the result may be null, so callers there must not rely on it.
    const bool footer = rows > 0 && screen->window()->width() >= 820;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          // Looked up afresh on each poll, so no pointer is kept to a footer that the table may
          // have replaced since.
          total = screen->table()->findChild<CurrencyDualBadge*>(QStringLiteral("allPaymentsTotal"));
          return screen->table()->config().rowCount == rows && !screen->table()->config().isLoading &&
                 (total || !footer);
        },
        10000));
    return total;
  }

  // Types the text into the search box as key presses (Arabic included).
  static void typeSearch(AllPaymentsScreen* screen, const QString& text) {
    QLineEdit* field = screen->searchBox()->field();
    field->setFocus();
    for (const QChar c : text) {
      // The line edit inserts the event's text, so the character travels there and the key code
      // can stay unknown. The text is added at the cursor; clear the field first when the former
      // search should go.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(field, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(field, &release);
    }
  }

  void failServerTotals() {
    // The count -1 keeps the failure in force for all later requests, so one call serves a test
    // that opens several windows.
    server.script("GET", "/payments/outgoing", {standin::StandinResponse::error(503, "DOWN", "down"), {}, -1});
  }

  static QStringList topBarLabels(AllPaymentsScreen* screen) {
    QStringList labels;
    for (auto* button : screen->topBar()->findChildren<AppButton*>()) labels << button->label();
    return labels;
  }

  // The open modal's title ("" when none is open).
  static QString modalTitle(ShellHarness& h) {
    auto* frame = h.window->findChild<ModalFrame*>();
    if (!frame) return {};
    // The first label found inside the frame is taken as the title.
    auto* title = frame->findChild<QLabel*>();
    return title ? title->text() : QString();
  }

  template <typename Form>
  static Form* waitForForm(ShellHarness& h) {
    Form* form = nullptr;
    // The predicate assigns the pointer as it polls. After a timeout the check has failed and null
    // is returned, so callers assert on it before use.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (form = h.window->findChild<Form*>()) != nullptr; }, 5000));
    return form;
  }

  static void closeModal(ShellHarness& h, QWidget* form) {
    AppModal::close(form, QVariant());
    // Waiting for the frame to disappear matters because the next lookup searches the whole window
    // and could find the old modal.
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.window->findChild<ModalFrame*>() == nullptr; }, 5000));
  }

  // Chooses the row action on a fresh set of the row's actions, as a tap does.
  static void chooseRowAction(AllPaymentsScreen* screen, int row, RowAction action) {
    // The builder hands over a new widget, which this pointer owns. The signal is emitted while it
    // still lives, and the page's handler runs from there.
    std::unique_ptr<QWidget> actions(screen->table()->config().rowActionsBuilder(row));
    emit qobject_cast<RowActions*>(actions.get())->actionChosen(action);
  }

  static QStringList pendingBadgeStates(AllPaymentsScreen* screen) {
    QStringList states;
    for (auto* badge : screen->table()->findChildren<SyncPendingBadge*>())
      if (badge->state()) states << syncPendingLabel(*badge->state());
    return states;
  }

  FakeSaveDialog saveDialog;
  standin::StandinServer server;
  // The window is drawn as on a screen (hover reaches it).
  bool onScreen = false;
};

TEST_F(AllPaymentsScreenTest, WideAndNarrowShowEveryPaymentWithItsBadgesAndTheLocalTotal) {
  failServerTotals();
  // One size on each side of the 820 pixel limit; the two rounds share the checks on rows and
  // badges and differ in the layout.
  for (const QSize size : {QSize(1280, 720), QSize(600, 900)}) {
    auto h = open(size);
    AllPaymentsScreen* screen = screenOf(*h);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), QStringLiteral("AllPaymentsScreen"));
    CurrencyDualBadge* total = waitForTable(screen, 3);
    if (size.width() >= 820) {
      // The server failed: the local total, both currencies from it.
      ASSERT_NE(total, nullptr);
      // 1500 from wp1 and 1500 from sp1; the pounds come from sp2 alone.
      EXPECT_EQ(total->usdText(), QStringLiteral("3,000 $"));
      EXPECT_EQ(total->sypText(), QStringLiteral("2,500,000 ل.س"));
    }

    // Same date and amount: both payments, the workshop's first.
    const auto rows = screen->shownRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].id, QStringLiteral("wp1"));
    EXPECT_EQ(rows[1].id, QStringLiteral("sp1"));
    EXPECT_EQ(rows[2].id, QStringLiteral("sp2"));
    QStringList badges;
    for (auto* badge : screen->table()->findChildren<StatusBadge*>()) badges << badge->label();
    EXPECT_TRUE(badges.contains(QStringLiteral("ورشة")));
    EXPECT_TRUE(badges.contains(QStringLiteral("مورد")));
    EXPECT_TRUE(badges.contains(QStringLiteral("سوري")));
    EXPECT_EQ(screen->table()->mode(), size.width() >= 820 ? AppTable::Mode::wide : AppTable::Mode::narrow);

    if (size.width() >= 820) {
      // Every header stands over its column, right to left, before any scroll.
      for (int column = 1; column < 5; ++column) {
        QWidget* header = screen->table()->findChild<QWidget*>(QStringLiteral("tableHeader_%1").arg(column));
        QWidget* cell = screen->table()->cellWidget(0, column);
        ASSERT_TRUE(header && cell) << column;
        const QRect headerRect(header->mapTo(h->window.get(), QPoint(0, 0)), header->size());
        const QRect cellRect(cell->mapTo(h->window.get(), QPoint(0, 0)), cell->size());
        // The header must cover its cell from edge to edge, both measured in window coordinates. A
        // header row laid out in the opposite direction to the cells would fail here.
        EXPECT_LE(headerRect.left(), cellRect.left()) << column;
        EXPECT_GE(headerRect.right(), cellRect.right()) << column;
      }
    }

    QStringList crumbs;
    for (auto* link : screen->crumbs()->links()) crumbs << link->text();
    EXPECT_TRUE(crumbs.contains(QStringLiteral("برج الياسمين"))) << crumbs.join(u'|').toStdString();
    // An active project: the two add buttons; the export only on a wide window.
    const QStringList adds{QStringLiteral("+ دفعة لورشة"), QStringLiteral("+ دفعة لمورد")};
    // The lists are compared in order, so the export button has to come before the two add
    // buttons.
    EXPECT_EQ(topBarLabels(screen), size.width() >= 820 ? QStringList{QStringLiteral("تصدير Excel")} + adds : adds);
    // Seeded rows have nothing waiting to be sent.
    EXPECT_FALSE(screen->table()->findChildren<SyncPendingBadge*>().isEmpty());
    EXPECT_TRUE(pendingBadgeStates(screen).isEmpty());

    const QImage image =
        shot(h->window.get(), QStringLiteral("all_payments_%1x%2").arg(size.width()).arg(size.height()));
    EXPECT_FALSE(image.isNull());

    // A long list: the narrow page scrolls to its last card.
    await(h->scope->read(databaseProvider).transaction([](Tx& tx) {
      // These twelve are dated a day apart, back from a date before the seeds, so they sort after
      // them: 3 + 12 = 15 rows, the last at index 14.
      for (int i = 0; i < 12; ++i)
        tx.insert(workshopPaymentInsert(QStringLiteral("old%1").arg(i), QStringLiteral("w1"), 10 + i,
                                        QStringLiteral("دولار"), 1700000000 - i * 86400));
    }));
    waitForTable(screen, 15);
    if (size.width() < 820) {
      auto* area = screen->findChild<QScrollArea*>();
      ASSERT_NE(area, nullptr);
      // The scroll range grows only after the new cards are laid out; scrolling before that would
      // go nowhere.
      EXPECT_TRUE(QTest::qWaitFor([&] { return area->verticalScrollBar()->maximum() > 0; }, 3000));
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      ASSERT_TRUE(QTest::qWaitFor([&] { return screen->table()->rowButton(14) != nullptr; }, 3000));
      EXPECT_TRUE(screen->table()->rowButton(14)->isVisible());
      shot(h->window.get(), QStringLiteral("all_payments_narrow_scrolled"));
    }
  }
}

// A narrow window keeps the total in sight: a summary line under the cards.
// A wide one shows the whole search hint, and only thin scroll bars.
TEST_F(AllPaymentsScreenTest, NarrowShowsTheTotalUnderTheCardsWideShowsTheWholeHint) {
  failServerTotals();
  {
    auto h = open({760, 720});
    AllPaymentsScreen* screen = screenOf(*h);
    // At 760 pixels this waits for the rows alone, so the total under the cards is looked for
    // separately below.
    waitForTable(screen, 3);
    ASSERT_EQ(screen->table()->mode(), AppTable::Mode::narrow);
    CurrencyDualBadge* total = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      total = screen->table()->findChild<CurrencyDualBadge*>(QStringLiteral("allPaymentsTotal"));
      return total != nullptr;
    }));
    auto* area = screen->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // Whole, inside the page's view once it is scrolled to its end (the
    // cards measure themselves as they are built), and under the last card.
    auto shown = [&] { return QRect(total->mapTo(area->viewport(), QPoint(0, 0)), total->size()); };
    EXPECT_TRUE(QTest::qWaitFor([&] {
      // Scrolled again on each poll, because the end moves further down while the cards are still
      // finding their height.
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      h->settle();
      return area->viewport()->rect().contains(shown());
    }));
    EXPECT_TRUE(total->isVisible());
    EXPECT_EQ(total->usdText(), QStringLiteral("3,000 $"));
    EXPECT_EQ(total->sypText(), QStringLiteral("2,500,000 ل.س"));
    // At least the preferred width, so neither amount is cut off.
    EXPECT_GE(total->width(), total->sizeHint().width());
    QAbstractButton* last = screen->table()->rowButton(2);
    ASSERT_NE(last, nullptr);
    // The top of the total is compared with the lower edge of the last card, both in the page's
    // coordinates.
    EXPECT_GT(total->mapTo(screen, QPoint(0, 0)).y(), last->mapTo(screen, QPoint(0, last->height())).y());
    QWidget* summary = screen->table()->footer();
    ASSERT_NE(summary, nullptr);
    QStringList texts;
    for (auto* label : summary->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("الإجمالي")));
    shot(h->window.get(), QStringLiteral("all_payments_narrow_total_760x720"));
  }
  {
    // 1440 wide: the whole hint, and the columns beside the row actions'
    // strip without a horizontal bar.
    auto h = open({1440, 720});
    AllPaymentsScreen* screen = screenOf(*h);
    ASSERT_NE(waitForTable(screen, 3), nullptr);
    QLineEdit* field = screen->searchBox()->field();
    const QString hint = field->placeholderText();
    ASSERT_FALSE(hint.isEmpty());
    // The hint typed in: both its ends are in view at once.
    field->setText(hint);
    // If the text fits, the cursor at its end and at its start stand a full text width apart. If
    // it did not, the field would scroll and both positions would be squeezed into its width. The
    // distance is taken without sign because Arabic starts at the right.
    field->setCursorPosition(int(hint.size()));
    const QRect end = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    field->setCursorPosition(0);
    const QRect start = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GE(std::abs(start.x() - end.x()), qFloor(QFontMetricsF(field->font()).horizontalAdvance(hint)));
    EXPECT_GE(std::min(start.x(), end.x()), 0);
    EXPECT_LE(std::max(start.x(), end.x()), field->width());
    // Emptied again so that the hint does not stay behind as a search that filters the rows.
    field->clear();
    // The columns ask a little more than the width: the note column gives it
    // up, and the table has no horizontal scroll bar.
    EXPECT_FALSE(screen->table()->bodyHorizontalScrollBar()->isVisible());
    screen->searchBox()->setFocus();
    h->settle();
    for (QScrollBar* bar : h->window->findChildren<QScrollBar*>()) {
      if (!bar->isVisible()) continue;
      // Thickness is the width of a vertical bar and the height of a horizontal one; hidden bars
      // are skipped because they take no room on the page.
      EXPECT_LE(bar->orientation() == Qt::Vertical ? bar->width() : bar->height(), 8);
    }
    shot(h->window.get(), QStringLiteral("all_payments_search_hint_1280x720"));
  }
}

// Beside the rows the actions take a narrow strip of named icon buttons, so
// that at 820 to 1000 px each column, the paid amount among them, can be
// scrolled whole into view, and the actions never lie over a cell.
TEST_F(AllPaymentsScreenTest, EveryColumnScrollsWholeIntoViewBesideNamedActionButtons) {
  failServerTotals();
  // Set before open(), which passes it to the shell; hovering would not work otherwise.
  onScreen = true;
  for (const int width : {900, 820, 1000, 1400}) {
    auto h = open({width, 720});
    AllPaymentsScreen* screen = screenOf(*h);
    ASSERT_NE(waitForTable(screen, 3), nullptr);
    AppTable* table = screen->table();
    ASSERT_EQ(table->mode(), AppTable::Mode::wide);
    for (int column = 1; column < 5; ++column)
      EXPECT_TRUE(canScrollWholeIntoView(*table, 1, column)) << width << " column " << column;
    // The loop ended on the last column, so the amount column is asked for once more: the row
    // checks and the hover below need it in view.
    ASSERT_TRUE(canScrollWholeIntoView(*table, 1, kAmountColumn));
    // Every row whole above the horizontal bar, when it shows.
    QScrollBar* bar = table->bodyHorizontalScrollBar();
    for (int row = 0; row < 3; ++row) {
      EXPECT_TRUE(cellWholeInView(*table, row, kAmountColumn)) << width << " row " << row;
      if (bar->isVisible()) {
        // The row has to end above the bar, otherwise the bar would cover part of the last one.
        EXPECT_LT(rectIn(table->rowButton(row), table).bottom(), rectIn(bar, table).top());
      }
    }

    QWidget* amount = table->cellWidget(1, kAmountColumn);
    // The actions belong to the hovered row, so the pointer is moved onto a cell of row 1 and the
    // window settles before the panel is looked at.
    QTest::mouseMove(amount, amount->rect().center());
    h->settle();
    ASSERT_EQ(table->hoveredRow(), 1) << width;
    QWidget* panel = table->rowActionsPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    const QRect panelRect = rectIn(panel, table);
    EXPECT_TRUE(table->rect().contains(panelRect));
    // Only the visible part of each cell counts, since a cell scrolled under the edge cannot be
    // covered.
    for (int column = 0; column < 5; ++column)
      EXPECT_FALSE(panelRect.intersects(shownPartOf(*table, 1, column))) << width << " column " << column;
    for (const auto& [object, name] :
         {std::pair{"rowActionEdit", QStringLiteral("تعديل")}, std::pair{"rowActionDelete", QStringLiteral("حذف")}}) {
      auto* button = panel->findChild<RowActionIconButton*>(QString::fromLatin1(object));
      ASSERT_NE(button, nullptr) << object;
      EXPECT_TRUE(button->isVisible());
      EXPECT_EQ(button->toolTip(), name);
      // The buttons show only icons, so the name has to be there both as a tip for the pointer and
      // for assistive technology.
      EXPECT_EQ(button->accessibleName(), name);
      EXPECT_TRUE(panelRect.contains(rectIn(button, table)));
    }
    shot(h->window.get(), QStringLiteral("all_payments_amount_in_view_%1x720").arg(width));
  }
}

TEST_F(AllPaymentsScreenTest, SearchKeepsMatchingRowsAndTheFooterKeepsTheWholeTotal) {
  failServerTotals();
  auto h = open({1280, 720});
  AllPaymentsScreen* screen = screenOf(*h);
  ASSERT_NE(waitForTable(screen, 3), nullptr);

  struct SearchCase {
    QString text;
    QStringList ids;
  };
  // The search works on the text as shown: the amount with its commas, the date as year-month-day,
  // the party's kind and the currency label. The dash stands for a missing note, which is why it
  // finds all three seeded rows.
  const QList<SearchCase> cases = {
      {QStringLiteral("الحدادة"), {QStringLiteral("wp1")}},
      {QStringLiteral("مورد"), {QStringLiteral("sp1"), QStringLiteral("sp2")}},
      {QStringLiteral("2,500,000"), {QStringLiteral("sp2")}},
      {QStringLiteral("2024-05-12"), {QStringLiteral("sp2")}},
      {QStringLiteral("دولار"), {QStringLiteral("wp1"), QStringLiteral("sp1")}},
      {QStringLiteral("—"), {QStringLiteral("wp1"), QStringLiteral("sp1"), QStringLiteral("sp2")}},
  };
  for (const SearchCase& c : cases) {
    QLineEdit* field = screen->searchBox()->field();
    field->setFocus();
    // The former search is removed by keys, as a user would do it, because typing only adds to
    // what is there.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    typeSearch(screen, c.text);
    // The query may follow the typing with a delay, so the rows are read only once it holds the
    // whole text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->query().searchText() == c.text; }, 3000));
    QStringList ids;
    for (const auto& row : screen->shownRows()) ids << row.id;
    EXPECT_EQ(ids, c.ids) << c.text.toStdString();
    auto* total = screen->table()->findChild<CurrencyDualBadge*>(QStringLiteral("allPaymentsTotal"));
    ASSERT_NE(total, nullptr);
    // Still the sum of all rows, 3,000, even when the search leaves one row of 1,500 or none in
    // dollars.
    EXPECT_EQ(total->usdText(), QStringLiteral("3,000 $"));
  }

  // The field is not emptied first: this is added to the dash of the last case, and the joined
  // text matches no row.
  typeSearch(screen, QStringLiteral(" لا شيء"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shownRows().isEmpty(); }, 3000));
  auto* empty = screen->table()->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  // A search without a match has its own title, different from the one for a project that has no
  // payments.
  EXPECT_EQ(empty->title(), QStringLiteral("لا نتائج مطابقة"));
  shot(h->window.get(), QStringLiteral("all_payments_no_match"));
}

TEST_F(AllPaymentsScreenTest, AProjectWithoutPaymentsShowsTheEmptyState) {
  failServerTotals();
  auto h = open({1280, 720}, false);
  AllPaymentsScreen* screen = screenOf(*h);
  // With no rows there is no total to wait for, so only the row count and the end of loading
  // matter.
  waitForTable(screen, 0);
  EmptyState* empty = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (empty = screen->table()->findChild<EmptyState*>()) != nullptr; }, 3000));
  EXPECT_EQ(empty->title(), QStringLiteral("لا يوجد دفعات مسجّلة"));
}

TEST_F(AllPaymentsScreenTest, TheServerTotalStaysUntilFetchedAgain) {
  server.script("GET", "/payments/outgoing",
                {standin::StandinResponse::json(
                     200, QJsonObject{{QStringLiteral("total"),
                                       QJsonObject{{QStringLiteral("usd"), 999}, {QStringLiteral("syp"), 1}}}}),
                 {},
                 1});
  auto h = open({1280, 720});
  AllPaymentsScreen* screen = screenOf(*h);
  CurrencyDualBadge* total = nullptr;
  // The local total stands in while the answer is on its way, so the wait is for the server's
  // figure and not just for a footer.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        total = screen->table()->findChild<CurrencyDualBadge*>(QStringLiteral("allPaymentsTotal"));
        return total && total->usdText() == QStringLiteral("999 $");
      },
      10000));
  EXPECT_EQ(total->sypText(), QStringLiteral("1 ل.س"));

  // This raises the local dollar sum to 3,050, which the footer must ignore as long as it holds a
  // server total.
  await(h->scope->read(databaseProvider).transaction([](Tx& tx) {
    tx.insert(
        workshopPaymentInsert(QStringLiteral("wp2"), QStringLiteral("w1"), 50, QStringLiteral("دولار"), 1718000000));
  }));
  ASSERT_NE(waitForTable(screen, 4), nullptr);
  total = screen->table()->findChild<CurrencyDualBadge*>(QStringLiteral("allPaymentsTotal"));
  EXPECT_EQ(total->usdText(), QStringLiteral("999 $"));
  // A change in the database must not cause another request by itself.
  EXPECT_EQ(server.requestsTo("GET", "/payments/outgoing").size(), 1u);

  // A sync cycle that changed something: the server's new total replaces it.
  h->scope->read(serverFiguresRefreshProvider).fire();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        total = screen->table()->findChild<CurrencyDualBadge*>(QStringLiteral("allPaymentsTotal"));
        return server.requestsTo("GET", "/payments/outgoing").size() == 2u && total &&
               total->usdText() == QStringLiteral("0 $");
      },
      10000));
}

TEST_F(AllPaymentsScreenTest, DeleteAsksThenRemovesTheRowThroughItsPartysNotifier) {
  failServerTotals();
  auto h = open({1280, 720});
  AllPaymentsScreen* screen = screenOf(*h);
  ASSERT_NE(waitForTable(screen, 3), nullptr);
  ASSERT_TRUE(screen->table()->config().rowActionsBuilder);

  // Kept as a copy, because the page's list changes once the payment is deleted.
  const OutgoingPayment supplierPayment = screen->shownRows().at(1);
  ASSERT_EQ(supplierPayment.party, OutgoingParty::supplier);
  screen->deletePayment(supplierPayment);
  ConfirmDialog* dialog = nullptr;
  // The question appears later than the call, and nothing may be removed before it is confirmed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = h->window->findChild<ConfirmDialog*>()) != nullptr; }, 3000));
  EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("حذف هذه الدفعة؟"));
  shot(h->window.get(), QStringLiteral("all_payments_confirm_delete"));
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->table()->config().rowCount == 2; }, 10000));
  QStringList ids;
  for (const auto& row : screen->shownRows()) ids << row.id;
  // The workshop payment with the same date and amount has to stay: the delete goes by the party
  // and id, not by the look of the row.
  EXPECT_EQ(ids, (QStringList{QStringLiteral("wp1"), QStringLiteral("sp2")}));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (auto* bubble : ToastService::bubbles())
          if (bubble->message() == QStringLiteral("تم حذف الدفعة")) return true;
        return false;
      },
      3000));
  auto* total = screen->table()->findChild<CurrencyDualBadge*>(QStringLiteral("allPaymentsTotal"));
  ASSERT_NE(total, nullptr);
  // 3,000 less the deleted 1,500. The server still fails, so this is the local sum following the
  // database.
  EXPECT_EQ(total->usdText(), QStringLiteral("1,500 $"));
}

TEST_F(AllPaymentsScreenTest, AReadOnlyProjectOffersNoRowActionsButKeepsSearchAndSort) {
  failServerTotals();
  auto h = open({1280, 720}, true, QStringLiteral("متوقف"));
  AllPaymentsScreen* screen = screenOf(*h);
  ASSERT_NE(waitForTable(screen, 3), nullptr);
  // The builder itself is missing, so no row can offer actions, whichever way the table would show
  // them.
  EXPECT_FALSE(screen->table()->config().rowActionsBuilder);
  EXPECT_TRUE(screen->table()->findChildren<RowActions*>().isEmpty());
  EXPECT_EQ(topBarLabels(screen), QStringList{QStringLiteral("تصدير Excel")});

  // The amount column: ascending, then descending on a second tap.
  emit screen->table()->sortRequested(3);
  QStringList ids;
  for (const auto& row : screen->shownRows()) ids << row.id;
  // Amounts are compared as plain numbers whatever their currency: 1500, 1500, 2500000. The two
  // equal ones keep their order in the list.
  EXPECT_EQ(ids, (QStringList{QStringLiteral("wp1"), QStringLiteral("sp1"), QStringLiteral("sp2")}));
  emit screen->table()->sortRequested(3);
  ids.clear();
  for (const auto& row : screen->shownRows()) ids << row.id;
  // Descending is not simply the reverse: sp2 moves to the front, but wp1 still comes before sp1
  // on equal amounts.
  EXPECT_EQ(ids, (QStringList{QStringLiteral("sp2"), QStringLiteral("wp1"), QStringLiteral("sp1")}));

  typeSearch(screen, QStringLiteral("الإسمنت"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen->shownRows().size() == 2; }, 3000));
  shot(h->window.get(), QStringLiteral("all_payments_read_only"));
}

TEST_F(AllPaymentsScreenTest, AddButtonsAndAltNOpenTheEmptyFormsAndEditOpensTheStoredPayment) {
  failServerTotals();
  auto h = open({1280, 720});
  AllPaymentsScreen* screen = screenOf(*h);
  ASSERT_NE(waitForTable(screen, 3), nullptr);
  // The shortcut handler is installed by the test and must exist before the first key is pressed.
  new AppKeyboardShortcuts(nullptr, h->window.get());

  // Alt+N: the workshop form, with the project's newest workshop chosen.
  h->window->activateWindow();
  QTest::keyClick(screen, Qt::Key_N, Qt::AltModifier);
  auto* workshopForm = waitForForm<WorkshopPaymentModalForm>(*h);
  ASSERT_NE(workshopForm, nullptr);
  EXPECT_EQ(modalTitle(*h), QStringLiteral("تسجيل دفعة لورشة"));
  EXPECT_FALSE(workshopForm->isEditMode());
  // The workshop is filled in after the form opens, so the test waits for it before reading the
  // id.
  ASSERT_TRUE(QTest::qWaitFor([&] { return workshopForm->chosenWorkshopId().has_value(); }, 5000));
  EXPECT_EQ(*workshopForm->chosenWorkshopId(), QStringLiteral("w1"));
  shot(h->window.get(), QStringLiteral("all_payments_add_workshop_payment"));
  // Closed before the next form opens, so that the lookup of the modal's title cannot meet two
  // frames.
  closeModal(*h, workshopForm);

  QTest::mouseClick(screen->addSupplierPaymentButton(), Qt::LeftButton);
  auto* supplierForm = waitForForm<SupplierPaymentModalForm>(*h);
  ASSERT_NE(supplierForm, nullptr);
  EXPECT_EQ(modalTitle(*h), QStringLiteral("تسجيل دفعة لمورد"));
  // The form may not have built its amount field yet; both no field and an empty one mean that
  // nothing was filled in.
  EXPECT_TRUE(supplierForm->amountField() == nullptr || supplierForm->amountField()->text().isEmpty());
  closeModal(*h, supplierForm);

  // Edit of the workshop row: its form, filled from the stored payment.
  ASSERT_EQ(screen->shownRows().at(0).id, QStringLiteral("wp1"));
  chooseRowAction(screen, 0, RowAction::edit);
  workshopForm = waitForForm<WorkshopPaymentModalForm>(*h);
  ASSERT_NE(workshopForm, nullptr);
  EXPECT_EQ(modalTitle(*h), QStringLiteral("تعديل دفعة الورشة"));
  EXPECT_TRUE(workshopForm->isEditMode());
  // The fields come only after the stored payment has been loaded, later than the form itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return workshopForm->amountField() != nullptr; }, 5000));
  // The value is the number behind the field, without the commas it may show.
  EXPECT_EQ(workshopForm->amountField()->value(), 1500);
  EXPECT_EQ(workshopForm->dateField()->text(), QStringLiteral("2024-06-01"));
  EXPECT_EQ(workshopForm->chosenWorkshopId(), QStringLiteral("w1"));
  closeModal(*h, workshopForm);

  // Edit of a supplier row, saved: the row changes and is marked as waiting
  // to be sent.
  ASSERT_EQ(screen->shownRows().at(2).id, QStringLiteral("sp2"));
  chooseRowAction(screen, 2, RowAction::edit);
  supplierForm = waitForForm<SupplierPaymentModalForm>(*h);
  ASSERT_NE(supplierForm, nullptr);
  EXPECT_EQ(modalTitle(*h), QStringLiteral("تعديل دفعة المورد"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return supplierForm->amountField() != nullptr; }, 5000));
  EXPECT_EQ(supplierForm->amountField()->value(), 2500000);
  EXPECT_EQ(supplierForm->chosenSupplier(), QStringLiteral("s1"));
  EXPECT_EQ(supplierForm->currencyField()->value(), std::optional<AppCurrency>(AppCurrency::syp));
  supplierForm->amountField()->setText(QStringLiteral("2600000"));
  supplierForm->submit();
  // The date did not change, so the row stays third. The size is checked before at(2), because the
  // list may be shorter while it is being reloaded.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return screen->shownRows().size() == 3 && screen->shownRows().at(2).amount == 2600000; }, 10000));
  // Only the edited payment has something to send, so exactly one badge may carry a state.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pendingBadgeStates(screen).size() == 1; }, 5000));
  EXPECT_EQ(pendingBadgeStates(screen), QStringList{QStringLiteral("بانتظار الإرسال")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return h->window->findChild<ModalFrame*>() == nullptr; }, 5000));
  shot(h->window.get(), QStringLiteral("all_payments_edited_row_pending"));

  // A payment another device deleted a moment before opens nothing.
  const OutgoingPayment stale = screen->shownRows().at(0);
  // Written straight into the table, past the page's own delete. The copy taken above still
  // describes the payment as live, so editing has to look it up again.
  await(h->scope->read(databaseProvider).transaction([](Tx& tx) {
    tx.execute("UPDATE \"workshop_payments\" SET \"is_deleted\" = 1 WHERE \"id\" = 'wp1'");
  }));
  screen->editPayment(stale);
  // That nothing opens cannot be polled for, so the test gives the form a fixed time in which it
  // could have appeared.
  QTest::qWait(300);
  EXPECT_EQ(h->window->findChild<WorkshopPaymentModalForm*>(), nullptr);
}

TEST_F(AllPaymentsScreenTest, AltEExportsEveryPaymentInListOrderWhateverTheSearch) {
  failServerTotals();
  auto h = open({1280, 720});
  AllPaymentsScreen* screen = screenOf(*h);
  ASSERT_NE(waitForTable(screen, 3), nullptr);
  new AppKeyboardShortcuts(nullptr, h->window.get());
  // The fake save dialog answers with this path, so it has to be set before the export starts.
  saveDialog.path = h->folder.filePath(QStringLiteral("payments.csv"));

  typeSearch(screen, QStringLiteral("الحدادة"));
  // One row is left on the page, while the file below must hold three: the export ignores the
  // search.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->shownRows().size() == 1; }, 3000));
  // Shortcuts wait while a text field is being edited.
  screen->searchBox()->field()->clearFocus();
  h->window->activateWindow();
  QTest::keyClick(screen, Qt::Key_E, Qt::AltModifier);
  // The message about success comes after the file is written, so it is the signal that the file
  // can be read.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ShownScreen::toastTexts().contains(QStringLiteral("تم تحميل الملف بنجاح")); }, 10000));
  // The suggested name is built from the project's name; the file itself goes to the path set
  // above.
  EXPECT_EQ(saveDialog.suggestedName(), QStringLiteral("جميع المدفوعات للمشروع برج الياسمين.csv"));
  QFile file(saveDialog.path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  // The three bytes are the UTF-8 byte order mark, by which Excel recognises the encoding; without
  // it the Arabic text can come out garbled.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  // The mark is skipped before comparing. Fields are quoted because amounts such as "1,500"
  // contain the separator. The party column joins kind and name, so the workshop's word appears
  // twice, and there is no line break after the last row.
  EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
            QStringLiteral("\"التاريخ\",\"الجهة (ورشة/مورد)\",\"العملة\",\"المبلغ المدفوع\",\"ملاحظة\"\n"
                           "\"2024-06-01\",\"ورشة ورشة الحدادة\",\"دولار\",\"1,500\",\"—\"\n"
                           "\"2024-06-01\",\"مورد مؤسسة الإسمنت\",\"دولار\",\"1,500\",\"—\"\n"
                           "\"2024-05-12\",\"مورد مؤسسة الإسمنت\",\"سوري\",\"2,500,000\",\"—\""));
}

}  // namespace
}  // namespace korvane::test
