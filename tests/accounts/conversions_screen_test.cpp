// The conversions page and its form with the rate calculator as a person uses
// them: offscreen, with real events, over a database file; rendered wide and
// narrow.

#include <gtest/gtest.h>

#include "accounts/page_fixture.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/row_actions.h"
#include "features/conversions/presentation/conversion_modal_form.h"
#include "features/conversions/presentation/conversions_screen.h"
#include "features/sync/presentation/sync_pending_badge.h"

namespace korvane::test {
namespace {

// Drives the conversions page through typed text, clicks and keys, then checks what a person would
// see as well as the rows in the database. A typical test seeds a project and some conversions,
// opens the page, acts on it and waits until the table, a toast or the form reaches the expected
// state. Seeding writes straight to the table, while records made in the form take the full save
// path. Page and database work run asynchronously, so a result is waited for before it is read.
// The helpers work on the page last opened, so a page has to be open before they are called.
class ConversionsScreenTest : public PageTest {
 protected:
  // Writes one row without going through the form, so a test can choose figures, note and date
  // freely. The day falls in April 2024, and the same noon value serves as date, creation time and
  // update time.
  void seedConversion(const QString& id, const char* type, double usd, double syp, double rate, int day,
                      std::optional<QString> note = std::nullopt) {
    const QDateTime date(QDate(2024, 4, day), QTime(12, 0));
    await(db().transaction([=](Tx& tx) {
      tx.insert(ConversionsTableCompanion::insert({.id = id,
                                                   .projectId = "p1",
                                                   .type = QString::fromLatin1(type),
                                                   .amountUsd = usd,
                                                   .amountSyp = syp,
                                                   .rate = rate,
                                                   .date = date,
                                                   .note = note,
                                                   .createdAt = date,
                                                   .updatedAt = date}));
    }));
  }
  void seedTwo() {
    seedConversion("buy", "buy_usd", 100, 1500000, 15000, 3);
    seedConversion("sell", "sell_usd", 200, 2700000, 13500, 8, QStringLiteral("من جهاز آخر"));
  }
  // Waits for two things that load separately: the rows and the project name. Being an EXPECT, a
  // timeout marks the test as failed but still returns the page. It cannot be used without a
  // seeded project, because the name would stay empty.
  ConversionsScreen* openPage(QSize size = {1280, 720}) {
    screen = open<ConversionsScreen>(size);
    EXPECT_TRUE(settleUntil(
        [&] { return screen->table()->mode() != AppTable::Mode::loading && !screen->projectName().isEmpty(); }));
    return screen;
  }
  ConversionModalForm* conversionForm() { return form<ConversionModalForm>(); }
  // Lists the labels in child order, which the tests compare as well. The search does not look at
  // visibility, so a label missing from the list means that the button does not exist, not that it
  // is hidden.
  QStringList topBarButtons() {
    QStringList labels;
    for (auto* b : screen->topBar()->findChildren<AppButton*>()) labels << b->label();
    return labels;
  }
  // Ordering by rowid gives the rows in the order they were inserted, independent of the order
  // shown on the page.
  std::vector<ConversionRow> rows() {
    return await(db().run([](Tx& tx) { return tx.select<ConversionRow>("SELECT * FROM conversions ORDER BY rowid"); }));
  }
  // Needs an open form. Settling after the click does not prove that the write is finished, so
  // callers go on to wait for the form to close, a toast or a new row.
  void save() {
    QTest::mouseClick(conversionForm()->actions()->saveButton(), Qt::LeftButton);
    settle();
  }
  // Handles two kinds of cell: a FitLine, judged by its first run, or an ElidedLabel that is
  // either the cell itself or a child of it. A missing cell or label gives an invalid QColor,
  // which equals none of the expected colours, so the check fails instead of crashing.
  QColor cellColour(int row, int column) {
    QWidget* cell = screen->table()->cellWidget(row, column);
    if (cell == nullptr) return {};
    if (auto* line = cell->findChild<FitLine*>()) return line->runs().first().colour;
    auto* label = qobject_cast<ElidedLabel*>(cell);
    if (label == nullptr) label = cell->findChild<ElidedLabel*>();
    return label ? label->colour() : QColor();
  }

  // Null until a test opens the page. Tests that do not use openPage have to set it themselves,
  // since the helpers dereference it.
  ConversionsScreen* screen = nullptr;
};

TEST_F(ConversionsScreenTest, RowsShowSignedEffectsInTheirColours) {
  seedProject();
  seedTwo();
  openPage();
  EXPECT_EQ(screen->topBar()->title(), "سجل التحويلات والتسويات");
  EXPECT_EQ(topBarButtons(), (QStringList{"تصدير Excel", "تصدير PDF", "+ تسوية رصيد (تصريف/شراء)"}));
  AppTable* table = screen->table();
  // An ASSERT, because the checks below index both rows and their cell widgets.
  ASSERT_EQ(table->config().rowCount, 2);
  // The sale was seeded second but comes first, as its date is later. Selling 200 dollars at
  // 13,500 brings in 2,700,000 pounds, so the two effects carry opposite signs.
  EXPECT_EQ(rowTexts(table, 0), (QStringList{"2024-04-08", "تصريف دولار", "+ 2,700,000 ل.س", "13,500", "- 200 $"}));
  EXPECT_EQ(rowTexts(table, 1), (QStringList{"2024-04-03", "شراء دولار", "- 1,500,000 ل.س", "15,000", "+ 100 $"}));
  EXPECT_EQ(cellColour(0, 2), QColor(0xFF1565C0));  // a sale adds pounds: blue
  EXPECT_EQ(cellColour(0, 4), QColor(0xFFA6432F));  // and takes dollars: red
  EXPECT_EQ(cellColour(1, 2), QColor(0xFFA6432F));
  // A gain in dollars has a colour of its own, different from the one for a gain in pounds.
  EXPECT_EQ(cellColour(1, 4), QColor(0xFF4C7A4F));
  // The rate is not an effect and has no sign, so it uses neither the gain nor the loss colours.
  EXPECT_EQ(cellColour(0, 3), QColor(0xFF2C3E2D));

  EXPECT_EQ(table->cellWidget(1, 1)->findChild<StatusBadge*>()->variant(), BadgeVariant::type);
  EXPECT_EQ(table->cellWidget(0, 1)->findChild<StatusBadge*>()->variant(), BadgeVariant::active);
  shot(window.get(), "conversions_1280x720");
}

// The same two rows under a finished project: they can still be read and exported, but not added
// to or changed.
TEST_F(ConversionsScreenTest, AFinishedProjectShowsTheListWithoutAddOrRowActions) {
  seedProject(QStringLiteral("منتهي"));
  seedTwo();
  openPage();
  EXPECT_EQ(topBarButtons(), (QStringList{"تصدير Excel", "تصدير PDF"}));
  // Checks the configuration first and the built widgets next, so neither an unused builder nor
  // leftover action widgets go unnoticed.
  EXPECT_FALSE(static_cast<bool>(screen->table()->config().rowActionsBuilder));
  EXPECT_TRUE(screen->table()->findChildren<RowActions*>().isEmpty());
  shot(window.get(), "conversions_finished_1280x720");
}

TEST_F(ConversionsScreenTest, ANarrowWindowKeepsOnlyTheAddButton) {
  seedProject();
  seedTwo();
  openPage({600, 900});
  EXPECT_EQ(topBarButtons(), (QStringList{"+ تسوية رصيد (تصريف/شراء)"}));
  EXPECT_EQ(screen->table()->mode(), AppTable::Mode::narrow);
  shot(window.get(), "conversions_600x900");
}

TEST_F(ConversionsScreenTest, EmptyListAndSearchWithoutMatches) {
  seedProject();
  openPage();
  // The page is opened before any conversion exists, so this is the message for a list without
  // data, not for a failed search.
  auto* empty = screen->table()->findChild<EmptyState*>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->title(), "لا يوجد حركات تصريف");
  EXPECT_EQ(empty->subtitle(), "استخدم زر (تسوية رصيد) لإضافة حركات تضبط العجز.");

  seedTwo();
  // The page is already open and is not reloaded: it has to pick up the inserted rows by itself.
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 2; }));
  // The rate is stored as 13500, so a match on the grouped text shows that the search works on
  // values as displayed.
  typeText(screen->searchBox()->field(), "13,500");
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 1; }));
  EXPECT_EQ(screen->shownConversions().at(0).id, "sell");
  retype(screen->searchBox()->field(), "شراء");
  // The previous search also left one row, so waiting for a count of one would succeed at once on
  // the old result. The id tells the two apart.
  ASSERT_TRUE(
      settleUntil([&] { return screen->shownConversions().size() == 1 && screen->shownConversions()[0].id == "buy"; }));
  retype(screen->searchBox()->field(), "zzz");
  ASSERT_TRUE(settleUntil([&] { return screen->table()->mode() == AppTable::Mode::empty; }));
  // A search without matches shares the empty mode with a list without data, so only the title
  // tells them apart.
  EXPECT_EQ(screen->table()->findChild<EmptyState*>()->title(), "لا نتائج مطابقة");

  // The export ignores the search and keeps the provider's order.
  QTest::mouseClick(screen->excelButton(), Qt::LeftButton);
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::success).isEmpty(); }));
  EXPECT_EQ(saveDialog.suggestedName(), "سجل_التصريف.csv");
  // The search for zzz is still in the box, yet both rows are written. Each field is quoted, which
  // keeps the commas inside grouped numbers from splitting a column, and no line break follows the
  // last row.
  EXPECT_EQ(exportedCsv(),
            QStringLiteral("\"التاريخ\",\"العملية\",\"التأثير على السوري\",\"سعر الصرف\",\"التأثير على الدولار\"\n"
                           "\"2024-04-08\",\"تصريف دولار\",\"+ 2,700,000 ل.س\",\"13,500\",\"- 200 $\"\n"
                           "\"2024-04-03\",\"شراء دولار\",\"- 1,500,000 ل.س\",\"15,000\",\"+ 100 $\""));
}

TEST_F(ConversionsScreenTest, TheRateCalculatorFillsTheOtherAmount) {
  seedProject();
  openPage();
  QTest::mouseClick(screen->addButton(), Qt::LeftButton);
  settle();
  ASSERT_NE(conversionForm(), nullptr);
  EXPECT_EQ(modalTitle(), "تسوية عملة (تصريف / شراء)");
  EXPECT_EQ(conversionForm()->typeField()->value(), ConversionType::sellUsd);
  EXPECT_EQ(conversionForm()->usdFrame()->labelWidget()->text(), "المبلغ الذي تم تصريفه بالدولار ($)");

  // With no rate, typing amounts changes nothing else.
  typeText(conversionForm()->usdField()->lineEdit(), "50");
  // The dollar amount alone cannot give a pound amount, so the other field stays empty instead of
  // showing zero.
  EXPECT_EQ(conversionForm()->sypField()->text(), "");

  // Clears the earlier amount so that the rate goes in first and the next dollar amount is what
  // triggers the calculation.
  retype(conversionForm()->usdField()->lineEdit(), "");
  typeText(conversionForm()->rateField()->lineEdit(), "15000");
  typeText(conversionForm()->usdField()->lineEdit(), "100");
  // 100 dollars at 15,000 make 1,500,000, shown with grouping although the digits were typed
  // without it.
  EXPECT_EQ(conversionForm()->sypField()->text(), "1,500,000");
  // The calculation also runs the other way: 3,000,000 pounds divided by 15,000 replace the 100
  // dollars with 200.
  retype(conversionForm()->sypField()->lineEdit(), "3000000");
  EXPECT_EQ(conversionForm()->usdField()->text(), "200");

  // The type changes only the dollar field's label.
  emit conversionForm()->typeField()->comboBox()->activated(1);
  // Qt emits activated when a person picks an entry, not when code sets the index, so the test
  // emits it by hand. Index 1 is the purchase.
  settle();
  EXPECT_EQ(conversionForm()->typeField()->value(), ConversionType::buyUsd);
  EXPECT_EQ(conversionForm()->usdFrame()->labelWidget()->text(), "المبلغ الذي تم شراؤه بالدولار ($)");
  EXPECT_EQ(conversionForm()->usdField()->text(), "200");
  EXPECT_EQ(conversionForm()->sypField()->text(), "3,000,000");
  shot(window.get(), "conversion_form_1280x720");

  save();
  ASSERT_TRUE(settleUntil([&] { return conversionForm() == nullptr; }));
  const auto stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].type, "buy_usd");
  // Grouping is for display only: the stored values are plain numbers.
  EXPECT_EQ(stored[0].amountUsd, 200);
  EXPECT_EQ(stored[0].amountSyp, 3000000);
  EXPECT_EQ(stored[0].rate, 15000);
  // A conversion entered in the form is stored at noon of its day.
  EXPECT_EQ(stored[0].date.time(), QTime(12, 0));
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 1; }));
}

TEST_F(ConversionsScreenTest, MissingOrZeroValuesAreRefusedBeforeAnythingIsSent) {
  seedProject();
  openPage();
  screen->addRecord();
  settle();
  save();
  // An untouched form reports all three missing fields at once, each beside its own input.
  EXPECT_EQ(conversionForm()->rateField()->errorText(), "هذا الحقل مطلوب");
  EXPECT_EQ(conversionForm()->usdField()->errorText(), "هذا الحقل مطلوب");
  EXPECT_EQ(conversionForm()->sypField()->errorText(), "هذا الحقل مطلوب");
  typeText(conversionForm()->rateField()->lineEdit(), "0");
  // Typing clears the message of that field right away, even for a zero. The value itself is
  // judged on saving.
  EXPECT_EQ(conversionForm()->rateField()->errorText(), std::nullopt);
  typeText(conversionForm()->usdField()->lineEdit(), "5");
  typeText(conversionForm()->sypField()->lineEdit(), "7");
  save();
  // Every field now holds text, so the required check passes and the zero rate is caught by the
  // value check, which answers with a toast instead of a field message.
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
  EXPECT_EQ(toasts(ToastType::error), QStringList{"يرجى إدخال قيم صحيحة"});
  // The form stays open, so the person can correct the entry without typing it again.
  EXPECT_NE(conversionForm(), nullptr);
  EXPECT_EQ(outboxCount(), 0);
}

TEST_F(ConversionsScreenTest, AnEditKeepsTheNoteAndTheUntouchedAmounts) {
  seedProject();
  // The figures have more decimals than the form shows and do not quite agree: 33.333 times
  // 13,333.3 is about 444,438.89, not 444,444.444. Both a value read back from the display and a
  // fresh calculation would therefore be noticed.
  seedConversion("x", "sell_usd", 33.333, 444444.444, 13333.3, 8, QStringLiteral("من جهاز آخر"));
  openPage();
  screen->editConversion(screen->shownConversions().at(0));
  settle();
  ASSERT_NE(conversionForm(), nullptr);
  EXPECT_TRUE(conversionForm()->isEditMode());
  EXPECT_EQ(modalTitle(), "تعديل العملية");
  EXPECT_EQ(conversionForm()->usdField()->text(), "33.33");
  emit conversionForm()->typeField()->comboBox()->activated(1);
  settle();
  save();
  ASSERT_TRUE(settleUntil([&] { return conversionForm() == nullptr; }));
  const ConversionRow row = rows().at(0);
  EXPECT_EQ(row.type, "buy_usd");
  // The field showed 33.33, but the stored 33.333 survives because only the type was changed.
  EXPECT_EQ(row.amountUsd, 33.333);
  EXPECT_EQ(row.amountSyp, 444444.444);
  EXPECT_EQ(row.rate, 13333.3);
  // The test never touches the note, so an edit has to carry it over from the stored record.
  EXPECT_EQ(row.note, "من جهاز آخر");
}

TEST_F(ConversionsScreenTest, DeleteAsksThenReportsSuccess) {
  seedProject();
  seedTwo();
  openPage();
  screen->deleteConversion("buy");
  // The call returns before the person has decided, so the dialog has to be waited for before it
  // is answered.
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirmDialog() != nullptr; }));
  EXPECT_EQ(confirmDialog()->messageLabel()->text(), "حذف حركة التصريف والتسوية هذه؟ (سيعود الرصيد كما كان قبلها)");
  answer(true);
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 1; }));
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::success).isEmpty(); }));
  EXPECT_EQ(toasts(ToastType::success), QStringList{"تم الحذف"});
  screen->deleteConversion("buy");
  answer(true);
  // The row is already deleted, so confirming the same id again has to end in an error and not in
  // a second success.
  ASSERT_TRUE(settleUntil([&] { return !toasts(ToastType::error).isEmpty(); }));
}

TEST_F(ConversionsScreenTest, AltPWritesEveryConversionOfTheProjectWhateverTheSearch) {
  seedProject();
  setClientName(QStringLiteral("أبو خالد"));
  seedTwo();
  screen = openWithShortcuts<ConversionsScreen>();
  // This test does not go through openPage, so it waits itself for the PDF button and both rows.
  // The key press below would otherwise come too early.
  ASSERT_TRUE(settleUntil([&] { return screen->pdfButton() != nullptr && screen->table()->config().rowCount == 2; }));
  typeText(screen->searchBox()->field(), "13,500");
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 1; }));

  saveDialog.path = path("conversions.pdf");
  // Qt delivers window shortcuts only in the active window, so the window is activated before the
  // key press.
  window->activateWindow();
  QTest::keyClick(screen, Qt::Key_P, Qt::AltModifier);
  ASSERT_TRUE(settleUntil([&] { return toasts(ToastType::success).contains("تم تحميل الملف بنجاح"); }));
  EXPECT_EQ(saveDialog.suggestedName(), "سجل_التسويات_مشروع_النخيل.pdf");
  const QString text = pdfLetters(saveDialog.path);
  // The search has left one row on the page, but the rates of both are expected. The summary adds
  // the signed effects: 100 minus 200 gives -100 dollars, and 2,700,000 minus 1,500,000 gives
  // +1,200,000 pounds.
  for (const char* expected : {"سجل التحويلات والتسويات", "أبو خالد", "15,000", "13,500", "- 1,500,000", "+ 2,700,000",
                               "خلاصة التسويات", "-100$", "+1,200,000"}) {
    EXPECT_TRUE(text.contains(letters(QString::fromUtf8(expected)))) << expected;
  }

  // Alt+E asks for the CSV file.
  saveDialog.answer = FakeSaveDialog::Answer::cancel;
  QTest::keyClick(screen, Qt::Key_E, Qt::AltModifier);
  // A cancelled dialog is recorded too. The PDF export made the first call, so the CSV name is at
  // index 1.
  ASSERT_TRUE(settleUntil([&] { return saveDialog.calls.size() == 2; }));
  EXPECT_EQ(saveDialog.suggestedName(1), "سجل_التصريف.csv");
}

TEST_F(ConversionsScreenTest, NoPdfIsMadeBeforeTheProjectIsKnown) {
  // Opened directly because openPage would wait for a project name that never arrives here.
  screen = open<ConversionsScreen>();
  settle();
  screen->exportPdf();
  settle();
  // The export stops before the save dialog, so the person is not asked for a file that cannot be
  // made.
  EXPECT_TRUE(saveDialog.calls.isEmpty());
  EXPECT_TRUE(toasts(ToastType::success).isEmpty());
}

TEST_F(ConversionsScreenTest, ARowWaitingToBeSentShowsItsPendingBadge) {
  seedProject();
  seedTwo();
  openPage();
  QTest::mouseClick(screen->addButton(), Qt::LeftButton);
  settle();
  ASSERT_NE(conversionForm(), nullptr);
  typeText(conversionForm()->rateField()->lineEdit(), "10000");
  // The pound field is not typed: the calculator fills it with 5 times 10,000, which is 50,000, so
  // the save finds all three values.
  typeText(conversionForm()->usdField()->lineEdit(), "5");
  save();
  ASSERT_TRUE(settleUntil([&] { return screen->table()->config().rowCount == 3; }));
  // Counts only badges that have a state, since a badge widget can exist without showing anything.
  auto pendingIds = [&] {
    QStringList ids;
    for (auto* badge : screen->table()->findChildren<SyncPendingBadge*>()) {
      if (badge->state()) ids << badge->accessibleName();
    }
    return ids;
  };
  // The badge may arrive after the row itself, so it is waited for separately. Exactly one is
  // expected: the two seeded rows have nothing waiting to be sent.
  ASSERT_TRUE(settleUntil([&] { return pendingIds().size() == 1; }));
  EXPECT_EQ(pendingIds(), QStringList{"بانتظار الإرسال"});
  shot(window.get(), "conversions_pending_badge");
}

}  // namespace
}  // namespace korvane::test
