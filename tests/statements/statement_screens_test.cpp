// The statements list, the statement page and their forms as a person uses
// them: offscreen, with real events, over a database file in a temporary
// folder; rendered wide and narrow for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <memory>

#include "core/navigation/app_navigator.h"
#include "core/network/channel_registry_provider.h"
#include "core/network/network_providers.h"
#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/amount_bound.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_card.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/app_table.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/search_box.h"
#include "core/widgets/status_badge.h"
#include "export/export_test_support.h"
#include "features/statements/presentation/statement_detail_screen.h"
#include "features/statements/presentation/statement_item_modal_form.h"
#include "features/statements/presentation/statement_meta_modal_form.h"
#include "features/statements/presentation/statements_list_screen.h"
#include "shared_providers/database_providers.h"
#include "statements/statement_fixture.h"
#include "support/ui/person.h"
#include "support/ui/test_images.h"
#include "support/ui/visual_order.h"

namespace korvane::test {
namespace {

// Keeps each location it is asked to go to, in order, and opens nothing, so a test can check both
// where a click led and, by an empty list, that nothing navigated.
struct RecordingNavigator : AppNavigator {
  void go(const QString& location) override { locations << location; }
  QStringList locations;
};

// Puts one screen at a time in an offscreen window, with a ProviderScope over the fixture's
// database. Tests change data through the form, through a screen's method or by direct SQL, then
// wait with settleUntil() until the screen shows the result. Pointers read from a screen hold only
// until the widget is rebuilt, which is why the tests fetch tables, buttons and forms again after
// each change.
class StatementScreensTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    // Toast bubbles can outlive the test that raised them, and tests compare the whole list of
    // toasts. Moving each bubble's clock to its end, then running the pending deletions, starts
    // the test with none.
    for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scope = std::make_unique<ProviderScope>();
    scope->overrideWithInstance(databaseProvider, db());
    // The scope gets the fixture's own navigator object, so what a screen asks of it can be read
    // back from navigator.locations.
    scope->overrideWithInstance(appNavigatorProvider, navigator);
    // The statement page asks for the server's figures of pushed statements;
    // the session and sync files it reads stay in the test's folder.
    scope->overrideWithValue(appSupportFolderProvider, path("support"));
  }
  void TearDown() override {
    // The order matters: the screen holds a reference to the scope, and the scope works over the
    // fixture's database. The window goes first, settle() runs what its destruction left pending
    // while the scope still exists, then the scope goes, and the base fixture closes last.
    window.reset();
    settle();
    scope.reset();
    StatementTest::TearDown();
  }

  // Builds any screen whose constructor takes the scope first, and passes the remaining arguments
  // on. The size is set before show(), so the first layout already has the width that decides
  // between a wide and a narrow table.
  template <typename Screen, typename... Args>
  Screen* open(QSize size, Args&&... args) {
    // Assigning the new window destroys the previous one with its screen, so a list or detail
    // pointer from an earlier open() is no longer valid.
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    window->setAutoFillBackground(true);
    // Has to be set before show(): the widget then gets its real show, layout and paint events
    // without a window appearing on the desktop.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(24, 24, 24, 24);
    auto* screen = new Screen(*scope, std::forward<Args>(args)...);
    // The layout hands the screen to the window as its child, so resetting the window deletes the
    // screen too.
    layout->addWidget(screen);
    window->resize(size);
    window->show();
    settle();
    return screen;
  }
  StatementsListScreen* openList(QSize size = {1280, 720}) {
    list = open<StatementsListScreen>(size, QStringLiteral("p1"));
    return list;
  }
  StatementDetailScreen* openDetail(const QString& statementId, QSize size = {1280, 900}) {
    detail = open<StatementDetailScreen>(size, QStringLiteral("p1"), statementId);
    return detail;
  }
  // processEvents() alone leaves deleteLater() deletions pending when no event loop is running, so
  // each round sends them explicitly. Several rounds are made because handling one event can post
  // another, such as a closed form whose removal triggers a new layout.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Polls until the condition holds or qWaitFor's default timeout of five seconds passes, and
  // returns false on timeout. Callers wrap it in ASSERT_TRUE so that a test stops there and does
  // not go on to use widgets that did not appear.
  bool settleUntil(const std::function<bool()>& done) {
    return QTest::qWaitFor([&] {
      settle();
      return done();
    });
  }
  // Writes the row directly, past the screens, so that an open page has to notice the change by
  // itself.
  void setProjectStatus(const QString& status) {
    write([status](Tx& tx) { tx.execute("UPDATE \"projects\" SET \"status\" = ? WHERE \"id\" = 'p1'", status); });
  }
  ConfirmDialog* confirmDialog() { return window->findChild<ConfirmDialog*>(); }
  void answer(bool yes) {
    answerConfirmation(window.get(), yes);
    settle();
  }
  // Takes the first label inside the modal frame as its title; without an open modal the result is
  // an empty string.
  QString modalTitle() {
    auto* frame = window->findChild<ModalFrame*>();
    return frame ? frame->findChild<QLabel*>()->text() : QString();
  }
  // What a cell shows, whatever wraps the display in it.
  static QString cellText(QWidget* cell) {
    if (!cell) return QStringLiteral("<none>");
    QList<QWidget*> candidates{cell};
    // The cell itself comes first and its descendants follow, each parent before its children. The
    // first widget of a known kind decides, so a badge holding two amounts is read as a whole and
    // not as its first inner line.
    candidates << cell->findChildren<QWidget*>();
    for (QWidget* w : candidates) {
      if (auto* badge = qobject_cast<CurrencyDualBadge*>(w)) return badge->usdText() + u' ' + badge->sypText();
      if (auto* line = qobject_cast<FitLine*>(w)) return line->text();
      if (auto* status = qobject_cast<StatusBadge*>(w)) return status->label();
      if (auto* label = qobject_cast<ElidedLabel*>(w)) return label->text();
      if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    }
    return QString();
  }
  // The texts of a wide table's cells of one row.
  QStringList rowTexts(AppTable* table, int row) {
    // Amounts may still be counting up. Without this the texts could be figures from the middle of
    // the animation.
    finishCountUps();
    QStringList texts;
    for (int column = 0; column < table->config().columns.size(); ++column)
      texts << cellText(table->cellWidget(row, column));
    return texts;
  }
  QString cashFlowText(const char* key, const char* side) {
    auto* cell =
        detail->findChild<FitLine*>(QStringLiteral("cashFlow:%1:%2").arg(QLatin1String(key), QLatin1String(side)));
    return cell ? cell->text() : QStringLiteral("<none>");
  }
  // Reads the colour of the first run of the line. A missing line gives an invalid QColor, which
  // equals none of the expected colours.
  QColor cashFlowColour(const char* key, const char* side) {
    auto* cell =
        detail->findChild<FitLine*>(QStringLiteral("cashFlow:%1:%2").arg(QLatin1String(key), QLatin1String(side)));
    return cell ? cell->runs().at(0).colour : QColor();
  }
  // Jumps every count-up in the window to its last moment, so texts and pictures show the final
  // amounts without waiting for the animation.
  void finishCountUps() {
    for (auto* line : window->findChildren<CountUpText*>()) line->animation()->setCurrentTime(CountUpText::kDurationMs);
  }

  // A project with one paid workshop, one paid supplier and a funder payment.
  void seedMovements() {
    // Most expected figures start here: expenses of 1,000 dollars and 500,000 pounds against 5,000
    // dollars received. A fee of 5% makes the total 1,050 and 525,000, leaving 3,950 dollars and
    // -525,000 pounds, since no pounds came in.
    const QString w = workshop("النجار");
    workshopPayment(w, 1000, kUsd);
    const QString s = supplier("حديد الشام");
    supplierPayment(s, 500000, kSyp);
    funderPayment(5000, kUsd);
  }

  // Declared before the scope that refers to it, so it is also destroyed after it.
  RecordingNavigator navigator;
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<QWidget> window;
  StatementsListScreen* list = nullptr;
  StatementDetailScreen* detail = nullptr;
};

TEST_F(StatementScreensTest, TheListShowsEachStatementsDueAndBalanceLatestFirst) {
  seedMovements();
  // The arguments are the fee percentage and the days after 2024-01-01: 9 gives 2024-01-10, and 60
  // gives 2024-03-01 because 2024 is a leap year.
  const QString january = statement(5, 9);
  const QString march = statement(10, 60);
  write([&march](Tx& tx) { tx.execute("UPDATE \"statements\" SET \"notes\" = 'دفعة آذار' WHERE \"id\" = ?", march); });
  item(march, "نقل", 100, 0);
  openList();
  ASSERT_TRUE(settleUntil(
      [&] { return list->table()->mode() == AppTable::Mode::wide && list->shownStatements().size() == 2; }));
  // Waits for the figure itself and not only for the two rows. On failure the whole row is
  // printed, to show what was there instead.
  ASSERT_TRUE(settleUntil([&] { return rowTexts(list->table(), 0).value(1) == "1,210 $ 550,000 ل.س"; }))
      << rowTexts(list->table(), 0).join(" | ").toStdString();
  EXPECT_EQ(list->shownStatements()[0].id, march);
  // March adds its own item of 100 dollars: 1,000 + 100 = 1,100, with the 10% fee 1,210, which
  // leaves 5,000 - 1,210 = 3,790. In pounds 500,000 becomes 550,000, with nothing received against
  // it. January does not count March's item.
  EXPECT_EQ(rowTexts(list->table(), 0),
            (QStringList{"2024-03-01", "1,210 $ 550,000 ل.س", "3,790 $ -550,000 ل.س", "دفعة آذار"}));
  EXPECT_EQ(rowTexts(list->table(), 1), (QStringList{"2024-01-10", "1,050 $ 525,000 ل.س", "3,950 $ -525,000 ل.س", ""}));
  EXPECT_EQ(list->crumbs()->links().size(), 3);
  ASSERT_NE(list->createButton(), nullptr);
  ASSERT_NE(list->exportButton(), nullptr);
  shot(window.get(), "statements_list_1280x720");

  // Rows open their statement.
  QTest::mouseClick(list->table()->rowButton(1), Qt::LeftButton);
  // Row 1 is the older statement, so this also proves that a click follows the displayed order and
  // not the order of creation in reverse.
  EXPECT_EQ(navigator.locations, QStringList{"/project/p1/statements/" + january});

  // Searching by year and month, then for nothing.
  list->searchBox()->field()->setText("2024-03");
  ASSERT_TRUE(settleUntil([&] { return list->shownStatements().size() == 1; }));
  EXPECT_EQ(list->shownStatements()[0].id, march);
  // The word stands only in March's note, so notes are searched as well as dates.
  list->searchBox()->field()->setText("آذار");
  ASSERT_TRUE(settleUntil([&] { return list->shownStatements().size() == 1; }));
  list->searchBox()->field()->setText("لا شيء");
  ASSERT_TRUE(settleUntil([&] { return list->table()->mode() == AppTable::Mode::empty; }));
  ASSERT_NE(list->table()->findChild<EmptyState*>(), nullptr);
  // A search without matches has its own title, different from the one shown when the project has
  // no statements at all.
  EXPECT_EQ(list->table()->findChild<EmptyState*>()->title(), "لا نتائج مطابقة");
}

TEST_F(StatementScreensTest, TheCsvHoldsEveryStatementWhateverTheSearch) {
  FakeSaveDialog dialog;
  dialog.path = path("out.csv");
  // Replaces the channels before the page opens, so the export's save dialog is answered by the
  // fake with the path set above and no real dialog appears.
  scope->overrideWithValue(channelRegistryProvider, &dialog.registry);
  seedMovements();
  statement(5, 9);
  const QString march = statement(10, 60);
  write([&march](Tx& tx) { tx.execute("UPDATE \"statements\" SET \"notes\" = 'دفعة' WHERE \"id\" = ?", march); });
  openList();
  ASSERT_TRUE(settleUntil([&] { return list->shownStatements().size() == 2 && list->table()->cellWidget(0, 1); }));
  ASSERT_TRUE(settleUntil([&] { return rowTexts(list->table(), 0).value(1) == "1,100 $ 550,000 ل.س"; }));
  // The search leaves one row on screen, yet the file below is expected to hold both statements.
  list->searchBox()->field()->setText("2024-03");
  ASSERT_TRUE(settleUntil([&] { return list->shownStatements().size() == 1; }));
  QTest::mouseClick(list->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(settleUntil([&] { return toasts(ToastType::success) == QStringList{"تم تحميل الملف بنجاح"}; }));
  EXPECT_EQ(dialog.suggestedName(), "كشوفات الممول مشروع.csv");
  QFile written(dialog.path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  // The file starts with the UTF-8 byte order mark, by which spreadsheet programs recognise the
  // encoding of Arabic text. It is three bytes long, so the comparison below starts at byte 3.
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  // Fields are quoted because the amounts contain commas themselves. Amounts stand without a space
  // before the currency sign, unlike in the table, an absent note is an empty quoted field, and no
  // line break follows the last row.
  EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
            QStringLiteral("\"التاريخ\",\"إجمالي المصاريف\",\"الرصيد الفعلي بالمشروع\",\"ملاحظة\"\n"
                           "\"2024-03-01\",\"1,100$ 550,000ل.س\",\"3,900$ -550,000ل.س\",\"دفعة\"\n"
                           "\"2024-01-10\",\"1,050$ 525,000ل.س\",\"3,950$ -525,000ل.س\",\"\""));
}

TEST_F(StatementScreensTest, NarrowListHasNoExportAndShowsCards) {
  seedMovements();
  statement(5, 9);
  // At a width of 600 the table turns to its narrow mode. Export is missing there, while creating
  // a statement stays possible.
  openList({600, 800});
  ASSERT_TRUE(settleUntil([&] { return list->table()->mode() == AppTable::Mode::narrow; }));
  EXPECT_EQ(list->exportButton(), nullptr);
  EXPECT_NE(list->createButton(), nullptr);
  shot(window.get(), "statements_list_narrow_600x800");
}

TEST_F(StatementScreensTest, NoStatementsShowsItsEmptyStateAndCreatingOpensTheNewOneWithFeeZero) {
  openList();
  ASSERT_TRUE(settleUntil([&] { return list->table()->mode() == AppTable::Mode::empty; }));
  EXPECT_EQ(list->table()->findChild<EmptyState*>()->title(), "لا يوجد كشوفات مسجلة");
  EXPECT_EQ(list->table()->findChild<EmptyState*>()->subtitle(), "قم بإنشاء كشف حساب جديد لعرض الخلاصة مباشرة.");
  shot(window.get(), "statements_list_empty_1280x720");

  QTest::mouseClick(list->createButton(), Qt::LeftButton);
  ASSERT_TRUE(settleUntil([&] { return navigator.locations.size() == 1; }));
  const auto rows = statementRows();
  // With no earlier statement to take a fee from, the new one gets 0. The page then opens exactly
  // the statement that was stored.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].executionFeePercent, 0);
  EXPECT_EQ(navigator.locations[0], "/project/p1/statements/" + rows[0].id);
}

// The latest statement is found by date, then by creation time, then by order of insertion. Each
// case is decided by one of these: in the first, 7.5 wins by its later date although it was
// created earlier; in the second, equal dates let creation 12 beat 10, so the fee is 5.
TEST_F(StatementScreensTest, ANewStatementTakesTheFeeOfTheLatestOne) {
  const struct {
    const char* name;
    std::vector<std::tuple<double, int, int>> statements;  // fee, date, created
    double fee;
  } cases[] = {
      {"later date", {{5, 9, 9}, {7.5, 60, 1}}, 7.5},
      {"same date, later creation", {{5, 9, 12}, {7.5, 9, 10}}, 5},
      {"same date and creation, inserted last", {{5, 9, 9}, {7.5, 9, 9}}, 7.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks the statements of earlier cases as deleted, including the one the page created, so
    // that they can neither appear in the list nor lend their fee to this case.
    write([](Tx& tx) { tx.execute("UPDATE \"statements\" SET \"is_deleted\" = 1"); });
    for (const auto& [fee, date, created] : c.statements) statement(fee, date, created);
    openList();
    ASSERT_TRUE(settleUntil([&] { return list->shownStatements().size() == qsizetype(c.statements.size()); }));
    // statementRows() also returns rows marked as deleted, so the count is compared with the one
    // just before creating and not with a fixed number.
    const auto before = statementRows().size();
    list->createStatement();
    ASSERT_TRUE(settleUntil([&] { return statementRows().size() == before + 1; }));
    EXPECT_EQ(statementRows().back().executionFeePercent, c.fee);
  }
}

TEST_F(StatementScreensTest, AFailedCreateSaysSoAndStays) {
  // A project id without a row: the insert breaks the project reference.
  window = std::make_unique<QWidget>();
  // Built by hand because openList() always opens project p1.
  auto* page = new StatementsListScreen(*scope, QStringLiteral("missing"), window.get());
  window->setAttribute(Qt::WA_DontShowOnScreen);
  window->show();
  settle();
  page->createStatement();
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
  EXPECT_TRUE(navigator.locations.isEmpty());
  EXPECT_TRUE(statementRows().empty());
  // Neither a statement nor a queued change is left behind: a failed insert must not leave
  // something to send for a row that does not exist.
  EXPECT_EQ(outbox().size(), 0u);
}

TEST_F(StatementScreensTest, AProjectThatIsNotActiveOffersNoChangesButRowsStillOpen) {
  statement(5, 9);
  setProjectStatus("متوقف");
  openList();
  ASSERT_TRUE(settleUntil([&] { return list->shownStatements().size() == 1 && list->table()->rowButton(0); }));
  EXPECT_EQ(list->createButton(), nullptr);
  // Without a builder the table offers no actions for its rows, although the rows themselves can
  // still be clicked.
  EXPECT_FALSE(static_cast<bool>(list->table()->config().rowActionsBuilder));
  QTest::mouseClick(list->table()->rowButton(0), Qt::LeftButton);
  EXPECT_EQ(navigator.locations.size(), 1);

  // Reactivated, the actions come back without reopening the page.
  setProjectStatus("نشط");
  // The status is written straight to the database, so the button can return only if the open page
  // follows the project's row.
  ASSERT_TRUE(settleUntil([&] { return list->createButton() != nullptr; }));
  EXPECT_TRUE(static_cast<bool>(list->table()->config().rowActionsBuilder));
}

TEST_F(StatementScreensTest, DeletingAsksThenSaysDoneOrShowsTheFailure) {
  const QString s = statement(5, 9);
  openList();
  ASSERT_TRUE(settleUntil([&] { return list->shownStatements().size() == 1; }));
  list->deleteStatement(s);
  ASSERT_TRUE(settleUntil([&] { return confirmDialog() != nullptr; }));
  EXPECT_EQ(
      confirmDialog()->findChild<QLabel*>(QStringLiteral("confirmMessage")) == nullptr ||
          confirmDialog()->findChild<QLabel*>(QStringLiteral("confirmMessage"))->text() == "حذف هذا الكشف نهائياً؟",
      true);
  // Refusing leaves the row as it was. Deleting below only sets its deleted mark, which is why
  // statementRows()[0] can still be read afterwards.
  answer(false);
  EXPECT_FALSE(statementRows()[0].isDeleted);

  list->deleteStatement(s);
  answer(true);
  ASSERT_TRUE(settleUntil([&] { return toasts(ToastType::success) == QStringList{"تم الحذف"}; }));
  EXPECT_TRUE(statementRows()[0].isDeleted);
  ASSERT_TRUE(settleUntil([&] { return list->shownStatements().isEmpty(); }));

  // The same statement again: it is gone, and the page says so.
  list->deleteStatement(s);
  answer(true);
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
  EXPECT_EQ(toasts(ToastType::error), QStringList{"العنصر غير موجود"});
}

TEST_F(StatementScreensTest, TheStatementFormChecksItsFieldsAndSavesTheEdit) {
  const QString id = statement(12.125, 9);
  openList();
  ASSERT_TRUE(settleUntil([&] { return list->shownStatements().size() == 1; }));
  list->editStatement(list->shownStatements()[0]);
  settle();
  auto* form = window->findChild<StatementMetaModalForm*>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "تعديل تفاصيل الكشف");
  EXPECT_EQ(form->dateField()->text(), "2024-01-10");
  EXPECT_EQ(form->noteField()->text(), "");
  // The field shows two decimals, so 12.125 reads 12.13. Saving the shown text would change the
  // stored fee, which the last part of this test rules out.
  EXPECT_EQ(form->percentField()->text(), "12.13");
  shot(window.get(), "statement_meta_form_1280x720");

  // Each case breaks one field only and expects no error on the other, so a message under the
  // wrong field fails as well. 101 is a readable number out of range, "abc" is no number, and the
  // last case leaves out the date.
  const struct {
    const char* date;
    const char* percent;
    std::optional<QString> dateError;
    std::optional<QString> percentError;
  } refused[] = {
      {"2024-01-10", "101", std::nullopt, "نسبة أجور التنفيذ يجب أن تكون بين 0 و100"},
      {"2024-01-10", "abc", std::nullopt, "قيمة غير صحيحة"},
      {"", "5", "هذا الحقل مطلوب", std::nullopt},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.percent);
    form->dateField()->setText(r.date);
    form->percentField()->setText(r.percent);
    QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(form->dateField()->errorText(), r.dateError);
    EXPECT_EQ(form->percentField()->errorText(), r.percentError);
    // A refused form queues nothing. It stays open, so the next case types into the same form.
    EXPECT_EQ(outbox().size(), 0u);
  }

  // Untouched percentage keeps the stored 12.125; a blank note is no note.
  window->findChild<ModalFrame*>()->deleteLater();
  settle();
  list->editStatement(list->shownStatements()[0]);
  settle();
  form = window->findChild<StatementMetaModalForm*>();
  form->noteField()->setText("   ");
  form->dateField()->setText("2024-02-20");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(settleUntil([&] { return window->findChild<StatementMetaModalForm*>() == nullptr; }));
  const StatementRow row = statementRows()[0];
  EXPECT_EQ(row.id, id);
  EXPECT_EQ(row.executionFeePercent, 12.125);
  EXPECT_EQ(row.notes, std::nullopt);
  // The field holds only a day, which is stored as noon of that day.
  EXPECT_EQ(row.date, QDateTime(QDate(2024, 2, 20), QTime(12, 0)));
  // A saved edit is reported by no toast, unlike a deletion; the closed form and the changed row
  // are the sign of success.
  EXPECT_TRUE(toasts(ToastType::success).isEmpty());
  ASSERT_TRUE(settleUntil([&] { return rowTexts(list->table(), 0).value(0) == "2024-02-20"; }));
}

TEST_F(StatementScreensTest, TheStatementPageShowsItsExpensesConversionsAndCashFlow) {
  seedMovements();
  // The arguments are the kind, the dollars, the pounds and the days after 2024-01-01. Together
  // the two conversions bring 200 - 100 = 100 dollars and -2,400,000 + 1,300,000 = -1,100,000
  // pounds.
  conversion("buy_usd", 200, 2400000, 2);
  conversion("sell_usd", 100, 1300000, 1);
  const QString s = statement(10, 9);
  const QString transport = item(s, "نقل", 20, 0);
  item(s, "النجار", 999, 999);  // a party's name: not a line of its own
  openDetail(s, {1280, 1400});
  ASSERT_TRUE(settleUntil([&] {
    // Three lines are expected from two parties and two items, because the item named after the
    // workshop is not shown.
    return detail->cashFlow() != nullptr && detail->expensesTable() && detail->expensesTable()->config().rowCount == 3;
  }));
  AppTable* expenses = detail->expensesTable();
  EXPECT_EQ(rowTexts(expenses, 0), (QStringList{"ورشة: النجار", "1,000 $", "0 ل.س"}));
  EXPECT_EQ(rowTexts(expenses, 2), (QStringList{"بند يدوي: نقل", "20 $", "0 ل.س"}));
  ASSERT_NE(detail->conversionsTable(), nullptr);
  // The latest conversion comes first. Buying dollars adds dollars and takes pounds, and selling
  // them does the reverse.
  EXPECT_EQ(rowTexts(detail->conversionsTable(), 0), (QStringList{"2024-01-03", "شراء دولار", "+200", "-2,400,000"}));
  EXPECT_EQ(rowTexts(detail->conversionsTable(), 1), (QStringList{"2024-01-02", "تصريف دولار", "-100", "+1,300,000"}));

  EXPECT_EQ(cashFlowText("received", "usd"), "+ 5,000 $");
  // Dollars: 1,000 + 20 = 1,020 of expenses and 10% of that, 102, as the fee, so 5,000 - 1,020 -
  // 102 + 100 = 3,978. Pounds: 0 - 500,000 - 50,000 - 1,100,000 = -1,650,000. The skipped item's
  // 999 enters neither sum.
  EXPECT_EQ(cashFlowText("expenses", "usd"), "- 1,020 $");
  EXPECT_EQ(cashFlowText("expenses", "syp"), "- 500,000 ل.س");
  EXPECT_EQ(cashFlowText("fee", "usd"), "- 102 $");
  EXPECT_EQ(cashFlowText("conversions", "usd"), "+100 $");
  EXPECT_EQ(cashFlowText("conversions", "syp"), "-1,100,000 ل.س");
  EXPECT_EQ(cashFlowText("balance", "usd"), "3,978 $");
  EXPECT_EQ(cashFlowText("balance", "syp"), "-1,650,000 ل.س");
  // The colour follows the sign of each amount by itself: the same balance line is in one colour
  // for its dollars and in another for its pounds.
  EXPECT_EQ(cashFlowColour("balance", "usd"), QColor(0xFF4C7A4F));
  EXPECT_EQ(cashFlowColour("balance", "syp"), QColor(0xFFA6432F));
  EXPECT_EQ(cashFlowColour("conversions", "syp"), QColor(0xFFA6432F));
  const QLabel* fee = detail->findChild<QLabel*>("cashFlow:fee:label");
  // The percentage is wrapped in a left-to-right isolate; without it the percent sign could move
  // to the other side of the number inside Arabic text.
  EXPECT_EQ(fee->text(), QStringLiteral("أجور التنفيذ (") + ltrIsolate("10%") + QStringLiteral(") (سحب)"));
  // As the right-to-left label draws it, the percentage reads as written.
  EXPECT_EQ(visualFigures(fee->text(), fee->font(), fee->layoutDirection()), "10%");
  EXPECT_EQ(fee->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(detail->findChild<QLabel*>("statementDate")->text(), "2024-01-10");
  EXPECT_EQ(detail->findChild<QLabel*>("statementNote")->text(), "—");
  QStringList crumbs;
  for (auto* link : detail->crumbs()->links()) crumbs << link->text();
  EXPECT_EQ(crumbs.last(), "2024-01-10");
  finishCountUps();
  shot(window.get(), "statement_detail_1280x1400");
  shot(detail->cashFlow(), "statement_cash_flow");

  // Party lines have no actions; the hand-entered line has.
  ASSERT_TRUE(static_cast<bool>(expenses->config().rowActionsBuilder));
  // The builder exists for the whole table and decides row by row: a null result means no actions
  // for that line.
  EXPECT_EQ(expenses->config().rowActionsBuilder(0), nullptr);
  // The widget made here is not placed in any table, so the test owns it and deletes it.
  std::unique_ptr<QWidget> actions(expenses->config().rowActionsBuilder(2));
  EXPECT_NE(actions, nullptr);
  (void)transport;
}

// The expense totals stand under their own columns, a hand-entered line
// with nothing waiting to be sent starts where the party lines start, and
// the only scroll bar is the page's own thin one.
TEST_F(StatementScreensTest, ExpenseTotalsStandUnderTheirColumnsAndLinesStartAlike) {
  seedMovements();
  const QString s = statement(10, 9);
  item(s, "نقل", 20, 0);
  // Both sizes give a wide table but different column widths, so the alignment cannot hold by
  // chance at one width. Each round opens a new window.
  for (QSize size : {QSize(1280, 720), QSize(1000, 900)}) {
    openDetail(s, size);
    ASSERT_TRUE(settleUntil([&] {
      return detail->cashFlow() != nullptr && detail->expensesTable() &&
             detail->expensesTable()->config().rowCount == 3;
    }));
    finishCountUps();
    settle();
    AppTable* table = detail->expensesTable();
    ASSERT_EQ(table->mode(), AppTable::Mode::wide);
    // Gives the left and right edges in the table's coordinates, so that widgets with different
    // parents, such as headers and footer cells, can be compared.
    auto range = [table](const QWidget* w) {
      const int x = w->mapTo(table, QPoint(0, 0)).x();
      return std::make_pair(x, x + w->width());
    };
    for (int column = 0; column < 3; ++column) {
      auto* header = table->findChild<QWidget*>(QStringLiteral("tableHeader_%1").arg(column));
      QWidget* cell = table->footerCell(column);
      ASSERT_TRUE(header && cell) << column;
      ASSERT_NE(cell->findChild<QWidget*>(), nullptr);
      // Takes the display inside the footer cell and not the cell, since the cell could fit its
      // column while its content stands elsewhere. The display must lie within the header's edges
      // on both sides.
      const auto [left, right] = range(cell->findChildren<QWidget*>().first());
      EXPECT_GE(left, range(header).first) << column;
      EXPECT_LE(right, range(header).second) << column;
    }
    EXPECT_EQ(cellText(table->footerCell(1)), "1,020 $");
    EXPECT_EQ(cellText(table->footerCell(2)), "500,000 ل.س");
    // Row 2 is the hand-entered line; nothing of it waits to be sent.
    auto labelRight = [table](int row) {
      // In a right-to-left table a line starts at its right edge, so the right edges of the labels
      // are compared. A space kept for an absent mark beside the hand-entered line would shift it.
      auto* label = table->cellWidget(row, 0)->findChild<ElidedLabel*>();
      return label->mapTo(table, QPoint(label->width(), 0)).x();
    };
    EXPECT_EQ(labelRight(2), labelRight(0));
    // Three lines fit the table: it has no scroll bar of its own; what
    // scrolls is the page, with a thin bar.
    EXPECT_FALSE(table->bodyVerticalScrollBar()->isVisible());
    EXPECT_FALSE(table->bodyHorizontalScrollBar()->isVisible());
    for (QScrollBar* bar : window->findChildren<QScrollBar*>()) {
      if (!bar->isVisible()) continue;
      // A bar's thickness is its width when it is vertical and its height when it is horizontal.
      // Hidden bars are skipped, because they take no room on the page.
      EXPECT_LE(bar->orientation() == Qt::Vertical ? bar->width() : bar->height(), 8) << size.width();
    }
    shot(window.get(), QStringLiteral("statement_detail_aligned_%1x%2").arg(size.width()).arg(size.height()));
  }
}

TEST_F(StatementScreensTest, NarrowStatementPageAndNoConversionsSection) {
  seedMovements();
  const QString s = statement(12.5, 9);
  item(s, "نقل", 20, 0);
  openDetail(s, {600, 1000});
  ASSERT_TRUE(settleUntil([&] { return detail->cashFlow() != nullptr; }));
  EXPECT_EQ(detail->conversionsTable(), nullptr);
  // Without conversions the section with their table is left out, but the cash flow keeps their
  // line at zero, in a colour that is neither the positive nor the negative one.
  EXPECT_EQ(cashFlowText("conversions", "usd"), "0 $");
  EXPECT_EQ(cashFlowColour("conversions", "usd"), QColor(0xFF2C3E2D));
  EXPECT_EQ(detail->findChild<QLabel*>("cashFlow:fee:label")->text(),
            QStringLiteral("أجور التنفيذ (") + ltrIsolate("12.5%") + QStringLiteral(") (سحب)"));
  QStringList headers;
  for (auto* h : detail->findChildren<SectionHeader*>()) headers << h->title();
  // The headings keep their numbers when the middle section is missing: 1 is followed by 3.
  EXPECT_EQ(headers, (QStringList{"1. المصاريف المدفوعة للورشات والتوريدات", "3. خلاصة حركة الصندوق -الرصيد الفعلي-"}));
  finishCountUps();
  shot(window.get(), "statement_detail_narrow_600x1000");
}

// Both amounts of an item, typed as a person types: at 10,000,000,000,000 the
// item is saved; a cent beyond it, or 10^20, shows the bound's message under
// the field, the form stays open and nothing is saved or queued.
TEST_F(StatementScreensTest, ItemAmountsBeyondTheBoundAreRefusedUnderTheirFields) {
  const QString s = statement(0, 9);
  openDetail(s);
  ASSERT_TRUE(settleUntil([&] { return detail->addItemButton() != nullptr; }));
  // The refused amounts come first and the bound itself last, for each currency, so one test
  // proves that the bound is inclusive: 10,000,000,000,000 passes and the same amount plus 0.01
  // does not.
  const struct {
    bool dollars;
    const char* typed;
    std::optional<QString> error;  // none: saved
  } cases[] = {
      {true, "10000000000000.01", amountTooLargeMessage()},
      {true, "100000000000000000000", amountTooLargeMessage()},
      {false, "10000000000000.01", amountTooLargeMessage()},
      {false, "100000000000000000000", amountTooLargeMessage()},
      {true, "10000000000000", std::nullopt},
      {false, "10000000000000", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dollars ? "usd " : "syp ") + c.typed);
    // Counts are taken anew in each round, since the accepted cases at the end do add rows and
    // queued changes.
    const auto queued = outbox().size();
    const auto items = itemRows();
    QTest::mouseClick(detail->addItemButton(), Qt::LeftButton);
    settle();
    auto* form = window->findChild<StatementItemModalForm*>();
    ASSERT_NE(form, nullptr);
    retype(form->descriptionField()->lineEdit(), QStringLiteral("حراسة"));
    AppNumberField* field = c.dollars ? form->usdField() : form->sypField();
    retype(field->lineEdit(), QString::fromLatin1(c.typed));
    QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
    settle();
    if (c.error) {
      EXPECT_EQ(field->errorText(), c.error);
      // Only the amount 10^20, written with 21 digits, is longer than 20 characters, so a single
      // picture is taken, of the pounds field.
      if (!c.dollars && QByteArray(c.typed).size() > 20) shot(window.get(), "statement_item_amount_too_large_1280x900");
      // Gives a save that was started by mistake the chance to finish before the checks that
      // nothing was stored.
      settle();
      EXPECT_EQ(outbox().size(), queued);
      EXPECT_EQ(itemRows(), items);
      // Closes the refused form without a result, so that the next round finds only its own form.
      AppModal::close(field, QVariant());
      ASSERT_TRUE(settleUntil([&] { return window->findChild<StatementItemModalForm*>() == nullptr; }));
    } else {
      ASSERT_TRUE(settleUntil([&] { return window->findChild<StatementItemModalForm*>() == nullptr; }));
      // One item saved means exactly one more queued change and one more row, the last of
      // itemRows().
      EXPECT_EQ(outbox().size(), queued + 1);
      ASSERT_EQ(itemRows().size(), items.size() + 1);
      const auto saved = itemRows().back();
      EXPECT_EQ(c.dollars ? saved.amountUsd : saved.amountSyp, kMaxEnteredValue);
    }
  }
}

TEST_F(StatementScreensTest, ItemsAreAddedEditedAndDeletedFromThePage) {
  const QString s = statement(0, 9);
  openDetail(s);
  ASSERT_TRUE(
      settleUntil([&] { return detail->expensesTable() && detail->expensesTable()->mode() == AppTable::Mode::empty; }));
  EXPECT_EQ(detail->expensesTable()->findChild<EmptyState*>()->title(), "لا يوجد مصاريف");
  ASSERT_NE(detail->addItemButton(), nullptr);
  QTest::mouseClick(detail->addItemButton(), Qt::LeftButton);
  settle();
  auto* form = window->findChild<StatementItemModalForm*>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "إضافة بند مصاريف");
  EXPECT_EQ(form->entryTypeField()->value(), StatementEntryType::expense);

  // A blank description and an unreadable amount are refused under their fields.
  form->descriptionField()->setText("  ");
  // Both fields are wrong at once, and both must show their message after a single click on save.
  form->usdField()->setText("1.2.3");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(form->descriptionField()->errorText(), "هذا الحقل مطلوب");
  EXPECT_EQ(form->usdField()->errorText(), "قيمة غير صحيحة");
  EXPECT_EQ(outbox().size(), 0u);

  // Shows how input is cleaned on saving: the spaces around the description are cut off, the
  // grouping comma in "1,500" is accepted, and an empty amount is stored as 0.
  form->descriptionField()->setText(" حراسة ");
  form->usdField()->setText("1,500");
  form->sypField()->setText("");
  form->entryTypeField()->setValue(StatementEntryType::income);
  shot(window.get(), "statement_item_form_1280x900");
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(settleUntil([&] { return window->findChild<StatementItemModalForm*>() == nullptr; }));
  ASSERT_EQ(itemRows().size(), 1u);
  EXPECT_EQ(itemRows()[0].description, "حراسة");
  EXPECT_EQ(itemRows()[0].amountUsd, 1500);
  EXPECT_EQ(itemRows()[0].amountSyp, 0);
  EXPECT_EQ(itemRows()[0].entryType, "income");
  ASSERT_TRUE(settleUntil([&] { return detail->expensesTable() && detail->expensesTable()->config().rowCount == 1; }));

  // Edit: the stored values are in the form; the type changes nothing in the figures.
  const QString itemId = itemRows()[0].id;
  detail->editItem(itemId);
  settle();
  form = window->findChild<StatementItemModalForm*>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(modalTitle(), "تعديل البند");
  EXPECT_EQ(form->descriptionField()->text(), "حراسة");
  EXPECT_EQ(form->usdField()->text(), "1,500");
  // The amount left empty above was stored as 0 and comes back as "0", not as an empty field.
  EXPECT_EQ(form->sypField()->text(), "0");
  form->entryTypeField()->setValue(StatementEntryType::expense);
  QTest::mouseClick(form->actions()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(settleUntil([&] { return window->findChild<StatementItemModalForm*>() == nullptr; }));
  EXPECT_EQ(itemRows()[0].entryType, "expense");
  // The whole expense line is the item's 1,500 dollars, as the project has no parties here.
  EXPECT_EQ(cashFlowText("expenses", "usd"), "- 1,500 $");

  // Delete the last line: the empty state is back.
  detail->deleteItem(itemId);
  answer(true);
  ASSERT_TRUE(settleUntil([&] { return toasts(ToastType::success) == QStringList{"تم الحذف"}; }));
  ASSERT_TRUE(
      settleUntil([&] { return detail->expensesTable() && detail->expensesTable()->mode() == AppTable::Mode::empty; }));
}

TEST_F(StatementScreensTest, AStatementPageOfAProjectThatIsNotActiveOffersNoChanges) {
  seedMovements();
  const QString s = statement(10, 9);
  item(s, "نقل", 20, 0);
  // A second status besides the stopped one of the list test: the figures and all three lines stay
  // readable, but editing, adding and row actions are gone.
  setProjectStatus("منتهي");
  openDetail(s);
  ASSERT_TRUE(
      settleUntil([&] { return detail->cashFlow() != nullptr && detail->expensesTable()->config().rowCount == 3; }));
  EXPECT_EQ(detail->editButton(), nullptr);
  EXPECT_EQ(detail->addItemButton(), nullptr);
  EXPECT_FALSE(static_cast<bool>(detail->expensesTable()->config().rowActionsBuilder));
}

// A server summary source that the test sets.
class FakeServerSummary : public AdoptedStatementComputation::ServerSummary {
 public:
  // Publishes the summary as finished data, which the listening computation then takes over. Until
  // the first call nothing has arrived, so the page shows local figures.
  void answer(ServerStatementSummary summary) {
    setState(AsyncValue<ServerStatementSummary>::data(std::move(summary)));
  }
};

TEST_F(StatementScreensTest, ServerFiguresReplaceTheLocalOnesAndTheirLinesKeepActionsOnlyForLocalItems) {
  auto server = std::make_shared<FakeServerSummary>();
  // The real local computation is joined with the fake source, so the test covers how the two are
  // combined and replaces only the server. The source is shared by pointer, because the test keeps
  // setting it after the page has been built on it.
  scope->overrideFamily(adoptedStatementComputationProvider, [server](ProviderRef& ref, const StatementKey& key) {
    return std::make_unique<AdoptedStatementComputation>(ref.scope().get(statementComputationProvider, key), server);
  });
  seedMovements();
  const QString s = statement(10, 9);
  const QString transport = item(s, "نقل", 20, 0);
  openDetail(s);
  ASSERT_TRUE(settleUntil([&] { return detail->expensesTable() && detail->expensesTable()->config().rowCount == 3; }));
  // The local balance before any answer: 5,000 - 1,020 - 102 = 3,878.
  EXPECT_EQ(cashFlowText("balance", "usd"), "3,878 $");

  // These figures agree with each other, 6,000 - 1,500 - 150 = 4,350, but differ from the local
  // ones, so a figure left over from the local computation would show. The second line names an
  // item that is not in this database.
  server->answer({.received = {6000, 0},
                  .expenses = {1500, 0},
                  .executionFee = {150, 0},
                  .remaining = {4350, 0},
                  .executionFeePercent = std::nullopt,
                  .expenseRows = std::vector<StatementExpenseRow>{{"بند يدوي: نقل", {20, 0}, transport},
                                                                  {"بند يدوي: من جهاز آخر", {5, 0}, "elsewhere"}}});
  ASSERT_TRUE(settleUntil([&] { return detail->expensesTable() && detail->expensesTable()->config().rowCount == 2; }));
  EXPECT_EQ(cashFlowText("balance", "usd"), "4,350 $");
  EXPECT_EQ(cashFlowText("received", "usd"), "+ 6,000 $");
  // No percentage from the server: the label keeps the local one beside the server's fee.
  const QLabel* fee = detail->findChild<QLabel*>("cashFlow:fee:label");
  EXPECT_EQ(fee->text(), QStringLiteral("أجور التنفيذ (") + ltrIsolate("10%") + QStringLiteral(") (سحب)"));
  // As the right-to-left label draws it, the percentage reads as written.
  EXPECT_EQ(visualFigures(fee->text(), fee->font(), fee->layoutDirection()), "10%");
  EXPECT_EQ(fee->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(cashFlowText("fee", "usd"), "- 150 $");
  const auto& actionsOf = detail->expensesTable()->config().rowActionsBuilder;
  std::unique_ptr<QWidget> local(actionsOf(0));
  EXPECT_NE(local, nullptr);
  // The line from elsewhere has no local item to edit or delete, so it gets no actions, while the
  // line whose id is stored here keeps them.
  EXPECT_EQ(actionsOf(1), nullptr);

  // An empty list from the server empties the table while its totals stay.
  server->answer({.remaining = {1, 0}, .expenseRows = std::vector<StatementExpenseRow>{}});
  ASSERT_TRUE(
      settleUntil([&] { return detail->expensesTable() && detail->expensesTable()->mode() == AppTable::Mode::empty; }));
  EXPECT_EQ(cashFlowText("balance", "usd"), "1 $");
}

TEST_F(StatementScreensTest, ADeletedStatementShowsNothingBelowTheTopBar) {
  const QString s = statement(10, 9);
  openDetail(s);
  ASSERT_TRUE(settleUntil([&] { return detail->content() != nullptr; }));
  // Marks the statement as deleted underneath the open page. The content must go away without a
  // reload, and the top bar stays so that the person can still leave the page.
  write([&s](Tx& tx) { tx.execute("UPDATE \"statements\" SET \"is_deleted\" = 1 WHERE \"id\" = ?", s); });
  ASSERT_TRUE(settleUntil([&] { return detail->content() == nullptr; }));
  EXPECT_NE(detail->topBar(), nullptr);
}

}  // namespace
}  // namespace korvane::test
