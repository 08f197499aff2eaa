// The workshop reports: the price contract, the closing statement and the
// workshop's account, built from small fixtures and read back from the PDF
// (pdftotext) and its pages (pdftoppm); and the buttons and shortcuts of the
// workshop pages that export them, with the CSV of the payments tab.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../export/export_test_support.h"
#include "core/export/csv_export_service.h"
#include "core/pdf/pdf_report_parts.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/search_box.h"
#include "core/widgets/table_query.h"
#include "features/meta/data/meta_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/presentation/pdf/contract_report.h"
#include "features/workshops/presentation/pdf/settlement_report.h"
#include "features/workshops/presentation/pdf/workshop_account_report.h"
#include "features/workshops/presentation/pdf/workshop_report_parts.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "features/workshops/presentation/workshop_shell.h"
#include "shared_providers/channel_registry_provider.h"
#include "workshop_ui_fixture.h"

namespace korvane::test {
namespace {

// pdftotext also puts the "ل.س" of an amount before its number and mirrors
// brackets: the expected texts below are written as it reads them.
QString pdfLetters(const QString& pdf) { return letters(runTool("pdftotext", {"-layout", pdf, "-"})); }

// The same ids, w1 and p1, run through all the record fixtures. An empty category stands for a
// workshop without a trade.
Workshop workshop(const QString& category = QStringLiteral("نجار بيتون")) {
  return {.id = "w1", .projectId = "p1", .name = "أبو سمير", .category = category};
}

// The quantity defaults to 0 because the contract is a price list. Nothing here multiplies it by
// the price: a settlement test states each line's total next to its item.
ContractItem item(const QString& id, const QString& description, const QString& unit, double price,
                  AppCurrency currency, double quantity = 0) {
  return {.id = id,
          .workshopId = "w1",
          .description = description,
          .unit = unit,
          .unitPrice = price,
          .currency = currency,
          .settledQuantity = quantity};
}

// Noon keeps the time half a day away from both midnights, so a small shift of the clock cannot
// move the printed date to a neighbouring day.
WorkshopPayment payment(const QString& id, double amount, AppCurrency currency, QDate day,
                        std::optional<QString> note = std::nullopt) {
  return {.id = id,
          .workshopId = "w1",
          .projectId = "p1",
          .amount = amount,
          .currency = currency,
          .date = QDateTime(day, QTime(12, 0)),
          .note = note};
}

class WorkshopReportsTest : public WorkshopUiTest {
 protected:
  // Builds the report's document, keeps its first page as an image for a
  // person to look at and returns the PDF's path.
  QString writeReport(const PdfReportFrame& frame, const PdfContentBuilder& content, const QString& name) {
    // The bytes arrive through a future, so the wait has to end before there is anything to write.
    const QByteArray bytes = awaitFuture(buildReportBytes(frame, content));
    const QString pdf = dir.filePath(name + ".pdf");
    QFile file(pdf);
    // EXPECT and not ASSERT: an ASSERT macro returns without a value, which a function returning
    // QString does not allow.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes. pdftoppm and pdftotext are separate processes and would
    // otherwise find an incomplete file under this path.
    file.close();
    keepPages(pdf, name);
    return pdf;
  }
  // pdftoppm adds a hyphen and the page number to the prefix, padded with zeros when the document
  // has many pages. The pattern "name-*1.png" therefore takes both "-1.png" and "-01.png", and its
  // hyphen keeps "settlement" from picking up the images of "settlement_empty".
  void keepPages(const QString& pdf, const QString& name) {
    const QString prefix = dir.filePath(name);
    runTool("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, prefix});
    for (const QString& page : QDir(dir.path()).entryList({name + "-*1.png"}))
      saveTestImage(QImage(dir.filePath(page)), "report_" + name);
  }

  // The pages with the save dialog stand-in in place of the host's.
  void startWithDialog(QSize size = {1280, 720}) {
    start(size);
    scope().overrideWithValue(channelRegistryProvider, &dialog.registry);
    // The answer the dialog gives unless a test sets another path before exporting, as the CSV
    // test does.
    dialog.path = dir.filePath("saved.pdf");
  }
  // The key goes to the window and not to a widget, so the shortcuts of the page and of the frame
  // around it both compete for it, as they do for a user.
  void altKey(Qt::Key key) {
    QTest::keyClick(h->window.get(), key, Qt::AltModifier);
    settle();
  }
  // The dialog is asked before the file is complete, so the call alone is not enough: the success
  // toast marks the end of the export. Tests read dialog.path only after this returns true. The
  // count must be exactly 1, so a shortcut that has set off two exports does not pass.
  bool savedOnce() {
    return waitUntil([&] { return dialog.calls.size() == 1 && !toasts(ToastType::success).isEmpty(); });
  }
  // The USD and SYP figures of the settlement tab's stamp at `index`.
  std::pair<double, double> stamp(WorkshopSettlementScreen* screen, int index) {
    // Index 0 is the amount due, 1 the paid and 2 the remaining. An index without a stamp yields
    // (-1, -1), a pair that none of these tests expects, so a wait simply goes on. stamps() is
    // dereferenced unchecked: callers first wait until it is not null.
    auto* dual = screen->stamps()->findChildren<CurrencyDual*>().value(index);
    return dual ? std::make_pair(dual->usdLine()->value(), dual->sypLine()->value()) : std::make_pair(-1.0, -1.0);
  }
  // A line of the settlement summary as pdftotext reads it.
  static QString summaryLetters(const QString& label, std::pair<double, double> amounts) {
    // The SYP figure comes first and the USD figure follows it directly. For {75, -10000} the
    // amounts read "ل.س-10,00075$", which is -10,000 SYP and 75 $, not one number.
    return letters("ل.س" + formatNumber(amounts.second) + formatNumber(amounts.first) + "$" + label);
  }
  // The figures that follow from these records: due 10 × 12.5 = 125 $ and 1000 × 30 = 30,000 SYP;
  // paid 50 $ and 40,000 SYP; remaining 75 $ and -10,000 SYP. One balance is positive and the
  // other negative, so a mix-up of currencies or signs shows.
  void seedAccount() {
    seedBase();
    seedItem("i1", "سقف نظامي", "م2", 10, AppCurrency::usd, 12.5, 1);
    seedItem("i2", "جدران", "م2", 1000, AppCurrency::syp, 30, 2);
    seedPayment("pay1", 50, AppCurrency::usd, QDate(2024, 1, 1), QStringLiteral("دفعة أولى"));
    seedPayment("pay2", 40000, AppCurrency::syp, QDate(2024, 2, 1));
  }

  // Deleted with its contents after each test; images that should outlast it go through
  // saveTestImage.
  QTemporaryDir dir;
  FakeSaveDialog dialog;
};

// ---- The reports from records ----------------------------------------------

TEST_F(WorkshopReportsTest, FramesNameTheWorkshopAndItsTradeIsTheSpecialtyWhenItHasOne) {
  // The three frames differ only in title and file name, where the spaces of the workshop's name
  // turn into underscores. Signer and meta are the same for all of them.
  const Workshop w = workshop();
  struct Case {
    PdfReportFrame frame;
    QString fileName;
    QString title;
  } cases[] = {
      {contractReportFrame("مشروع النخيل", w), "عقد_اتفاق_أبو_سمير", "عقد اتفاق أسعار"},
      {settlementReportFrame("مشروع النخيل", w), "كشف_تسكير_أبو_سمير", "كشف تسكير حساب"},
      {workshopAccountReportFrame("مشروع النخيل", w), "كشف_حساب_ورشة_أبو_سمير", "كشف حساب مهني / ورشة"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.frame.fileName, c.fileName);
    EXPECT_EQ(c.frame.title, c.title);
    EXPECT_EQ(c.frame.signerName, "أبو سمير");
    EXPECT_EQ(c.frame.signerLabel, "المهني / الورشة");
    EXPECT_EQ(c.frame.meta, (PdfMeta{"مشروع النخيل", QStringLiteral("المهني / الورشة"), QStringLiteral("أبو سمير"),
                                     QStringLiteral("نجار بيتون")}));
  }
  // A workshop without a trade has no specialty pill.
  for (const PdfReportFrame& frame : {contractReportFrame("م", workshop("")), settlementReportFrame("م", workshop("")),
                                      workshopAccountReportFrame("م", workshop(""))}) {
    // The empty category has to become no value at all and not an empty text, while the name still
    // fills the pill before it.
    EXPECT_EQ(frame.meta.specialty, std::nullopt);
    EXPECT_EQ(frame.meta.value, QStringLiteral("أبو سمير"));
  }
  // Checks on the page what the loop checked in the data: the specialty's label must vanish
  // together with its value. The next test finds the same label when there is a trade.
  const QString pdf = writeReport(
      contractReportFrame("مشروع النخيل", workshop("")), [] { return contractReportContent({}); },
      "contract_without_trade");
  EXPECT_FALSE(pdfLetters(pdf).contains(letters("التخصص / الوصف")));
}

// The two items differ in unit, currency and size of price, so the expected texts cover a fraction
// (12.5) as well as a grouped number (150,000).
TEST_F(WorkshopReportsTest, ContractPrintsItsItemsInTheGivenOrderAndSaysWhenThereAreNone) {
  const QList<ContractItem> items{item("i1", "سقف نظامي", "م2", 12.5, AppCurrency::usd),
                                  item("i2", "تمديدات صحية", "نقطة", 150000, AppCurrency::syp)};
  const QString text = pdfLetters(writeReport(
      contractReportFrame("مشروع النخيل", workshop()), [items] { return contractReportContent(items); }, "contract"));
  for (const QString& expected : QStringList{"عقد اتفاق أسعار", "مشروع النخيل", "التخصص / الوصف", "نجار بيتون",
                                             "الوصف والبيان", "الوحدة", "العملة", "سعر الوحدة", "سقف نظامي", "12.5",
                                             "تمديدات صحية", "نقطة", "150,000", "التوقيع / البصمة", "التوقيع / الختم"})
    EXPECT_TRUE(text.contains(letters(expected))) << expected.toStdString() << " IN " << text.toStdString();
  // The loop above has already found both texts. That matters here, because indexOf returns -1 for
  // a missing one and -1 would pass as the smaller position.
  EXPECT_LT(text.indexOf(letters("سقف نظامي")), text.indexOf(letters("تمديدات صحية")));
  EXPECT_FALSE(text.contains(letters("لا توجد بنود")));

  // Without items the table keeps its heading row and puts the message below it.
  const QString empty = pdfLetters(writeReport(
      contractReportFrame("مشروع النخيل", workshop()), [] { return contractReportContent({}); }, "contract_empty"));
  EXPECT_TRUE(empty.contains(letters("لا توجد بنود")));
  EXPECT_TRUE(empty.contains(letters("الوصف والبيان")));
}

// Each currency is judged by its own sign. With {20, -1} the dollars stay ink and only the pounds
// turn red; a positive remaining gets no colour of its own.
TEST_F(WorkshopReportsTest, SettlementSummaryColoursTheRemainingPerCurrency) {
  struct Case {
    DualAmount remaining;
    QRgb usd;
    QRgb syp;
  } cases[] = {
      {{-50, 0}, ReportColors::negative, ReportColors::ink},
      {{-50, 2500}, ReportColors::negative, ReportColors::ink},
      {{20, -1}, ReportColors::ink, ReportColors::negative},
      // Shown as 0: neither red nor anything but ink.
      {{-0.004, 0}, ReportColors::ink, ReportColors::ink},
  };
  for (const Case& c : cases) {
    // Due and paid stay fixed while the remaining changes, so the three do not add up in every
    // case: 100 - 0 SYP is not the 0 of the first one. The rows have to print the remaining they
    // are given and not work it out again.
    const WorkshopSettlement s{.totalDue = {10, 100}, .paid = {60, 0}, .remaining = c.remaining};
    // The label of the first row comes from the caller, since the settlement and the account name
    // the same total differently. The other two labels are fixed.
    const QList<PdfSummaryRow> rows = workshopBalanceRows(s, "إجمالي المستحق");
    // Must stop the test on a wrong size, because the rows are indexed right below.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].label, "إجمالي المستحق");
    EXPECT_EQ(rows[0].usdColor, std::nullopt);  // the summary's own USD green and SYP blue
    EXPECT_EQ(rows[0].sypColor, std::nullopt);
    EXPECT_EQ(rows[1].label, "إجمالي المدفوع");
    EXPECT_EQ(rows[1].usdColor, ReportColors::positive);
    EXPECT_EQ(rows[1].sypColor, ReportColors::positive);
    EXPECT_EQ(rows[2].label, "الرصيد المتبقي للورشة");
    EXPECT_TRUE(rows[2].highlight);
    EXPECT_EQ(rows[2].usd, formatNumber(c.remaining.usd));
    EXPECT_EQ(rows[2].usdColor, c.usd) << c.remaining.usd;
    EXPECT_EQ(rows[2].sypColor, c.syp) << c.remaining.syp;
  }
  // Dollars come first, and a currency with nothing in it is still printed as 0 and not left out.
  EXPECT_EQ(settlementTotalText({1250, 500000}), "1,250$ | 500,000ل.س");
  EXPECT_EQ(settlementTotalText({0.5, 0}), "0.5$ | 0ل.س");
}

TEST_F(WorkshopReportsTest, SettlementPrintsTheLinesTheTotalsAndTheBalance) {
  // The lines give 12.5 × 10 = 125 $ and 2.5 × 1000 = 2,500 SYP. With 175 $ paid, the dollars end
  // at -50 and the pounds at 2,500, so exactly one figure of the balance is negative.
  const WorkshopSettlement settlement{.lines = {{item("i1", "سقف نظامي", "م2", 10, AppCurrency::usd, 12.5), 125},
                                                {item("i2", "جدران", "م2", 1000, AppCurrency::syp, 2.5), 2500}},
                                      .totalDue = {125, 2500},
                                      .paid = {175, 0},
                                      .remaining = {-50, 2500}};
  const QString pdf = writeReport(
      settlementReportFrame("مشروع النخيل", workshop()), [settlement] { return settlementReportContent(settlement); },
      "settlement");
  const QString text = pdfLetters(pdf);
  // The total line is built as "125$ | 2,500ل.س" and expected here in the order in which pdftotext
  // returns it. Labels and figures are looked up separately, so this list does not prove that they
  // share a row.
  for (const QString& expected : QStringList{"كشف تسكير حساب",
                                             "الأعمال المنجزة",
                                             "الكمية المقاسة",
                                             "الإجمالي",
                                             "سقف نظامي",
                                             "12.5",
                                             "125",
                                             "جدران",
                                             "2.5",
                                             "2,500",
                                             "إجمالي المستحقات",
                                             "ل.س125$|2,500",
                                             "الخلاصة المالية",
                                             "المبلغ بالسوري",
                                             "المبلغ بالدولار",
                                             "إجمالي المستحق",
                                             "إجمالي المدفوع",
                                             "175$",
                                             "الرصيد المتبقي للورشة",
                                             "-50$"})
    EXPECT_TRUE(text.contains(letters(expected))) << expected.toStdString() << " IN " << text.toStdString();
  EXPECT_FALSE(text.contains(letters("لا توجد بنود مسجلة")));

  // The red of -50 $ is on the page: the only text drawn in it.
  runTool("pdftoppm", {"-png", "-r", "150", "-f", "1", "-l", "1", pdf, dir.filePath("colours")});
  // The name is written out with "-1", which holds as long as this report has fewer than ten
  // pages; from ten on pdftoppm pads the number.
  const QImage page(dir.filePath("colours-1.png"));
  ASSERT_FALSE(page.isNull());
  const QColor negative = QColor::fromRgba(ReportColors::negative);
  int red = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      // Adds 1 for a pixel whose three channel differences sum to less than 40, which leaves room
      // for the softened edges of the letters. A pixel off by 13 in each channel counts (39), one
      // off by 14 in each does not (42).
      const QColor c = page.pixelColor(x, y);
      red += std::abs(c.red() - negative.red()) + std::abs(c.green() - negative.green()) +
                 std::abs(c.blue() - negative.blue()) <
             40;
    }
  // A handful of matching pixels could be chance; the digits of a printed amount give many more at
  // 150 dpi.
  EXPECT_GT(red, 10);

  // A default settlement has no lines and zero amounts. The table then shows its message, but the
  // total line is still printed, with both zeros.
  const QString empty = pdfLetters(writeReport(
      settlementReportFrame("مشروع النخيل", workshop()), [] { return settlementReportContent({}); },
      "settlement_empty"));
  EXPECT_TRUE(empty.contains(letters("لا توجد بنود مسجلة")));
  EXPECT_TRUE(empty.contains(letters("ل.س0$|0")));
}

// The list is passed newest first and has to stay so: the report does not sort. The payment
// without a note comes first and supplies the dash.
TEST_F(WorkshopReportsTest, AccountPrintsThePaymentsInTheGivenOrderWithADashForNoNote) {
  const QList<WorkshopPayment> payments{payment("a", 40000, AppCurrency::syp, {2024, 2, 1}),
                                        payment("b", 50, AppCurrency::usd, {2024, 1, 1}, QStringLiteral("دفعة أولى"))};
  // Given without lines, since the account takes only the totals from it: 125 - 50 = 75 $ and
  // 30,000 - 40,000 = -10,000 SYP.
  const WorkshopSettlement settlement{.totalDue = {125, 30000}, .paid = {50, 40000}, .remaining = {75, -10000}};
  const QString text = pdfLetters(writeReport(
      workshopAccountReportFrame("مشروع النخيل", workshop()),
      [=] { return workshopAccountReportContent(payments, settlement); }, "workshop_account"));
  for (const QString& expected :
       QStringList{"كشف حساب مهني / ورشة", "الدفعات المستلمة", "البيان / ملاحظة", "المبلغ", "2024-02-01", "40,000", "—",
                   "2024-01-01", "دفعة أولى", "الخلاصة المالية", "إجمالي قيمة الأعمال", "ل.س-10,00075$"})
    EXPECT_TRUE(text.contains(letters(expected))) << expected.toStdString() << " IN " << text.toStdString();
  EXPECT_LT(text.indexOf("2024-02-01"), text.indexOf("2024-01-01"));

  const QString empty = pdfLetters(writeReport(
      workshopAccountReportFrame("مشروع النخيل", workshop()), [] { return workshopAccountReportContent({}, {}); },
      "account_empty"));
  EXPECT_TRUE(empty.contains(letters("لا يوجد دفعات مسجلة")));
}

// ---- The pages' buttons ------------------------------------------------------

TEST_F(WorkshopReportsTest, AltPOnTheContractTabPrintsTheContractInItsStoredOrder) {
  startWithDialog();
  seedBase();
  seedItem("i1", "سقف نظامي", "م2", 12.5, AppCurrency::usd, 0, 1);
  seedItem("i2", "جدران", "م2", 150000, AppCurrency::syp, 0, 2);
  go("/project/p1/workshop/w1/contract");
  auto* screen = waitFor<WorkshopContractScreen>();
  ASSERT_NE(screen, nullptr);
  // The print button exists only once the items are loaded. The frame is awaited too, because the
  // next check needs both buttons present: both answer to Alt+P, and the page's own has to win.
  ASSERT_TRUE(waitUntil([&] { return screen->printButton() != nullptr && find<WorkshopShell>(); }));
  EXPECT_EQ(screen->printButton()->label(), "طباعة العقد");
  ASSERT_NE(find<WorkshopShell>()->exportButton(), nullptr);
  // The table sorted by price, descending: the contract keeps its own order.
  screen->query()->sort(3);
  // The second call on the same column turns the order from ascending to descending, which puts
  // 150,000 above 12.5 and so i2 on top.
  screen->query()->sort(3);
  settle();
  // Needed for the last check to mean anything: if the table still showed i1 first, its order and
  // the stored one would be the same.
  ASSERT_EQ(screen->shownItems()[0].id, "i2");
  shotOf("workshop_contract_print_1280x720");

  altKey(Qt::Key_P);
  ASSERT_TRUE(savedOnce());
  // The name tells which of the two exports ran, since the frame's would have suggested the
  // account's.
  EXPECT_EQ(dialog.suggestedName(), "عقد_اتفاق_أبو_سمير.pdf");
  const QString text = pdfLetters(dialog.path);
  EXPECT_TRUE(text.contains(letters("عقد اتفاق أسعار")));
  EXPECT_LT(text.indexOf(letters("سقف نظامي")), text.indexOf(letters("جدران")));
}

TEST_F(WorkshopReportsTest, WithoutItemsOrOnANarrowWindowNothingIsOfferedForPrinting) {
  startWithDialog();
  seedBase();
  go("/project/p1/workshop/w1/contract");
  auto* screen = waitFor<WorkshopContractScreen>();
  ASSERT_NE(screen, nullptr);
  // The table's empty mode shows that loading is over, so the missing button below is due to the
  // lack of items and not to a page that is still waiting.
  ASSERT_TRUE(waitUntil([&] { return screen->table()->mode() == AppTable::Mode::empty && find<WorkshopShell>(); }));
  EXPECT_EQ(screen->printButton(), nullptr);
  // Alt+P then reaches the frame's export of the account.
  altKey(Qt::Key_P);
  ASSERT_TRUE(savedOnce());
  EXPECT_EQ(dialog.suggestedName(), "كشف_حساب_ورشة_أبو_سمير.pdf");

  seedItem("i1", "سقف", "م2", 1, AppCurrency::usd);
  // The open page follows the database: the new item brings the button without another visit. This
  // also proves that the next check loses it to the width alone.
  ASSERT_TRUE(waitUntil([&] { return screen->printButton() != nullptr; }));
  resize({600, 900});
  EXPECT_EQ(screen->printButton(), nullptr);
  EXPECT_EQ(find<WorkshopShell>()->exportButton(), nullptr);
  shotOf("workshop_contract_print_600x900");
  // Each of these addresses shows one of the two screens, so each check is guarded by whether its
  // screen is there.
  for (const QString& tab : QStringList{"settlement", "payments"}) {
    go("/project/p1/workshop/w1/" + tab);
    settle();
    if (auto* s = find<WorkshopSettlementScreen>()) {
      EXPECT_EQ(s->printButton(), nullptr);
    }
    if (auto* p = find<WorkshopPaymentsScreen>()) {
      EXPECT_EQ(p->excelButton(), nullptr);
    }
  }
  altKey(Qt::Key_P);
  altKey(Qt::Key_E);
  // The one call is the account export made before the window shrank; neither shortcut has added
  // another.
  EXPECT_EQ(dialog.calls.size(), 1);
}

TEST_F(WorkshopReportsTest, AltPOnTheSettlementTabPrintsTheFiguresItShows) {
  startWithDialog();
  seedAccount();
  go("/project/p1/workshop/w1/settlement");
  auto* screen = waitFor<WorkshopSettlementScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->printButton() != nullptr && screen->stamps() != nullptr; }));
  EXPECT_EQ(screen->printButton()->label(), "طباعة التسكير");
  // Waits for the computed amounts, because the stamps can be there before their final figures
  // are.
  ASSERT_TRUE(waitUntil([&] { return stamp(screen, 0) == std::make_pair(125.0, 30000.0); }));
  shotOf("workshop_settlement_print_1280x720");

  altKey(Qt::Key_P);
  ASSERT_TRUE(savedOnce());
  EXPECT_EQ(dialog.suggestedName(), "كشف_تسكير_أبو_سمير.pdf");
  const QString text = pdfLetters(dialog.path);
  keepPages(dialog.path, "settlement_from_tab");
  // The expected texts come from the stamps on the screen and not from constants, so the report
  // must agree with whatever the tab shows.
  EXPECT_TRUE(text.contains(summaryLetters("إجمالي المستحق", stamp(screen, 0)))) << text.toStdString();
  EXPECT_TRUE(text.contains(summaryLetters("إجمالي المدفوع", stamp(screen, 1))));
  EXPECT_TRUE(text.contains(summaryLetters("الرصيد المتبقي للورشة", stamp(screen, 2))));
  EXPECT_TRUE(text.contains(letters("إجمالي المستحقات")));
}

TEST_F(WorkshopReportsTest, TheSettlementTabPrintsTheSettlementItHoldsNotOneOfItsOwn) {
  // The tab shows a settlement that the database alone would not give.
  const WorkshopSettlement shown{.lines = {{item("s1", "بند الخادم", "م2", 7, AppCurrency::usd, 3), 21}},
                                 .totalDue = {21, 0},
                                 .paid = {1, 0},
                                 .remaining = {20, 0}};
  startWithDialog();
  // Has to be in place before the page opens and first reads the provider. The stream holds one
  // fixed settlement, so the seeded records cannot change what the tab shows.
  scope().overrideFamily(workshopSettlementProvider, [shown](ProviderRef&, const QString&) {
    return std::make_unique<WorkshopSettlementValue>(Stream<WorkshopSettlement>::value(shown));
  });
  // Gives the database other items on purpose. A report that read it afresh would print "سقف
  // نظامي", which the last check rules out.
  seedAccount();
  go("/project/p1/workshop/w1/settlement");
  auto* screen = waitFor<WorkshopSettlementScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->printButton() != nullptr; }));
  // Uses the button, while the test before uses the shortcut, so both ways into the export are
  // covered.
  QTest::mouseClick(screen->printButton(), Qt::LeftButton);
  ASSERT_TRUE(savedOnce());
  const QString text = pdfLetters(dialog.path);
  EXPECT_TRUE(text.contains(letters("بند الخادم")));
  EXPECT_TRUE(text.contains(letters("ل.س21$|0")));
  EXPECT_FALSE(text.contains(letters("سقف نظامي")));
}

TEST_F(WorkshopReportsTest, AltPOnTheFrameExportsTheAccountWithTheSettlementTabsFigures) {
  startWithDialog();
  seedAccount();
  go("/project/p1/workshop/w1/settlement");
  auto* settlement = waitFor<WorkshopSettlementScreen>();
  ASSERT_NE(settlement, nullptr);
  ASSERT_TRUE(waitUntil([&] { return settlement->stamps() && stamp(settlement, 0).first == 125; }));
  // Copied before the next go(), so that no later line depends on a screen the test has navigated
  // away from.
  const auto due = stamp(settlement, 0);
  const auto paid = stamp(settlement, 1);
  const auto remaining = stamp(settlement, 2);

  go("/project/p1/workshop/w1/payments");
  auto* payments = waitFor<WorkshopPaymentsScreen>();
  ASSERT_NE(payments, nullptr);
  auto* shell = find<WorkshopShell>();
  ASSERT_NE(shell, nullptr);
  ASSERT_NE(shell->exportButton(), nullptr);
  EXPECT_EQ(shell->exportButton()->label(), "تصدير PDF");
  shotOf("workshop_shell_export_1280x720");
  // The payments tab has an Excel button but no print button, so the key is left to the frame.
  altKey(Qt::Key_P);
  ASSERT_TRUE(savedOnce());
  EXPECT_EQ(dialog.suggestedName(), "كشف_حساب_ورشة_أبو_سمير.pdf");
  const QString text = pdfLetters(dialog.path);
  keepPages(dialog.path, "account_from_frame");
  // The same amount as the settlement tab's first stamp, under the account's own label for it.
  EXPECT_TRUE(text.contains(summaryLetters("إجمالي قيمة الأعمال", due))) << text.toStdString();
  EXPECT_TRUE(text.contains(summaryLetters("إجمالي المدفوع", paid)));
  EXPECT_TRUE(text.contains(summaryLetters("الرصيد المتبقي للورشة", remaining)));
  // Newest payment first, as the payments tab lists them.
  EXPECT_LT(text.indexOf("2024-02-01"), text.indexOf("2024-01-01"));
}

TEST_F(WorkshopReportsTest, AnAccountWhoseRecordsCannotBeReadEndsInTheErrorToastAndSavesNothing) {
  // Without payments neither list can be read; without items, the settlement.
  struct Case {
    const char* table;
    Sql drop;
  } cases[] = {{"workshop_payments", "DROP TABLE workshop_payments"}, {"contract_items", "DROP TABLE contract_items"}};
  for (const Case& c : cases) {
    const char* table = c.table;
    // Every case needs a fresh application and database, since a dropped table stays dropped; the
    // recorded dialog calls are cleared for the same reason.
    h.reset();
    dialog.calls.clear();
    startWithDialog();
    seedBase();
    go("/project/p1/workshop/w1/contract");
    auto* shell = waitFor<WorkshopShell>();
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(waitUntil([&] { return shell->exportButton() != nullptr; }));
    // Dropped only after the page has loaded, so the button is there and the failure comes from
    // the reads of the export itself.
    await(db().transaction([drop = c.drop](Tx& tx) { tx.execute(drop); }));
    // Called directly and not through the shortcut, to get hold of the future. It has to finish
    // even when reading fails, with the error shown as a toast.
    QFuture<void> done = shell->exportAccount();
    ASSERT_TRUE(waitUntil([&] { return done.isFinished(); })) << table;
    EXPECT_EQ(toasts(ToastType::error), QStringList{"حدث خطأ أثناء التصدير"}) << table;
    // An unopened dialog means that the records are read before the user is asked for a path.
    EXPECT_TRUE(dialog.calls.isEmpty()) << table;
    // Moves the toasts to the end of their life. One left over would join the next case's list,
    // which is expected to hold a single text.
    for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
  }
}

TEST_F(WorkshopReportsTest, AltEOnThePaymentsTabSavesEveryPaymentWhateverTheSearch) {
  startWithDialog();
  seedAccount();
  // Replaces the PDF path set by startWithDialog; it is needed before the export, when the dialog
  // hands it out.
  dialog.path = dir.filePath("payments.csv");
  go("/project/p1/workshop/w1/payments");
  auto* screen = waitFor<WorkshopPaymentsScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 2 && screen->excelButton(); }));
  EXPECT_EQ(screen->excelButton()->label(), "تصدير Excel");
  // Matches the currency of the SYP payment only, which takes the list from two rows to one. The
  // file below still has both.
  screen->searchBox()->field()->setText("سوري");
  ASSERT_TRUE(waitUntil([&] { return screen->shownPayments().size() == 1; }));
  shotOf("workshop_payments_excel_1280x720");

  altKey(Qt::Key_E);
  ASSERT_TRUE(savedOnce());
  // Unlike the PDF names, this one keeps its spaces.
  EXPECT_EQ(dialog.suggestedName(), "دفعات الورشة أبو سمير.csv");
  QFile written(dialog.path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // Skips the three bytes of the UTF-8 byte order mark before decoding. All fields are quoted,
  // without which the comma in "40,000" would split the amount in two. The last row ends without a
  // line break.
  EXPECT_EQ(QString::fromUtf8(written.readAll().mid(3)),
            QStringLiteral("\"التاريخ\",\"العملة\",\"المبلغ المدفوع\",\"ملاحظة\"\n"
                           "\"2024-02-01\",\"سوري\",\"40,000\",\"—\"\n"
                           "\"2024-01-01\",\"دولار\",\"50\",\"دفعة أولى\""));
}

// Seeded records carry no pending change, those written through the forms do. The edited workshop
// accounts for the badge on the title, the new item for one row of the contract and settlement
// tables, and the new payment for one row of the payments.
TEST_F(WorkshopReportsTest, UnsentChangesShowTheirBadgeOnTheTitleAndTheRows) {
  start();
  seedBase();
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd, 0, 1);
  seedPayment("pay1", 5, AppCurrency::usd, QDate(2024, 1, 1));
  // Taken from the app's own list of units and not written as a literal, so the form gets a unit
  // the app knows.
  const QString unit = scope().read(metaEnumsProvider).state().contractUnits.value(0);
  // Written the way the forms write: each leaves a change to send.
  const auto stored = selectOne<WorkshopRow>("SELECT * FROM workshops WHERE id = ?", "w1");
  ASSERT_TRUE(stored);
  await(scope()
            .get(workshopFormProvider, {})
            ->submitEdit(WorkshopModel::fromRow(*stored), {.category = "نجار بيتون", .name = "أبو سمير الجديد"}));
  await(scope()
            .get(contractItemFormProvider, {})
            ->submitAdd({.currency = AppCurrency::syp,
                         .description = "جدران",
                         .unit = unit,
                         .unitPrice = 5,
                         .workshopId = "w1"}));
  await(scope()
            .get(workshopPaymentFormProvider, {})
            ->submitAdd({.amount = 7,
                         .currency = AppCurrency::syp,
                         .date = QDateTime(QDate(2024, 3, 1), QTime(12, 0)),
                         .projectId = "p1",
                         .workshopId = "w1"}));
  // Rows carry a badge even when nothing is pending, so the state is counted and not the widgets.
  // A null widget counts as 0, which lets a wait start before the table exists.
  auto pendingIn = [](QWidget* w) {
    int count = 0;
    if (w)
      for (auto* badge : w->findChildren<SyncPendingBadge*>()) count += badge->state() == SyncPendingState::pending;
    return count;
  };

  go("/project/p1/workshop/w1/contract");
  auto* contract = waitFor<WorkshopContractScreen>();
  ASSERT_NE(contract, nullptr);
  auto* shell = waitFor<WorkshopShell>();
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(waitUntil([&] { return shell->pendingBadge() && contract->shownItems().size() == 2; }));
  EXPECT_EQ(shell->pendingBadge()->state(), SyncPendingState::pending);
  ASSERT_TRUE(waitUntil([&] { return pendingIn(contract->table()) == 1; }));
  // Two badges, one for each row, of which the line above found one pending.
  EXPECT_EQ(contract->table()->findChildren<SyncPendingBadge*>().size(), 2);
  shotOf("workshop_contract_pending_1280x720");

  go("/project/p1/workshop/w1/settlement");
  auto* settlement = waitFor<WorkshopSettlementScreen>();
  ASSERT_NE(settlement, nullptr);
  EXPECT_TRUE(waitUntil([&] { return pendingIn(settlement->table()) == 1; }));

  go("/project/p1/workshop/w1/payments");
  auto* payments = waitFor<WorkshopPaymentsScreen>();
  ASSERT_NE(payments, nullptr);
  EXPECT_TRUE(waitUntil([&] { return pendingIn(payments->table()) == 1; }));
  EXPECT_EQ(payments->table()->findChildren<SyncPendingBadge*>().size(), 2);
}

}  // namespace
}  // namespace korvane::test
