// A funder statement as a PDF report: its frame, its cash-flow lines, the
// document read back with pdftotext and rendered; and from the statement
// page: Alt+P, the figures it shows printed as shown, and its pending badges.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "core/pdf/pdf_report_parts.h"
#include "core/services/toast_service.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "export/pdf_report_check.h"
#include "features/conversions/presentation/conversion_providers.h"
#include "features/conversions/presentation/pdf/conversions_report.h"
#include "features/statements/presentation/pdf/statement_report.h"
#include "features/statements/presentation/statement_detail_screen.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "statements/statement_fixture.h"
#include "support/ui/page_window.h"
#include "support/ui/test_images.h"
#include "support/ui/visual_order.h"

namespace korvane::test {
namespace {

// Checks the funder statement's report at three levels: the frame and cash-flow lines as plain
// data, the finished PDF read back as text, and the export started from the statement page. The
// plain tests build their figures by hand, while the page tests write rows to the database and let
// the providers compute. Page and report are then compared with each other, so a difference in
// amount or colour between screen and print fails. The colours named here are the report's own.
constexpr QRgb green = ReportColors::positive;
constexpr QRgb red = ReportColors::negative;
constexpr QRgb ink = ReportColors::ink;

// The fee line's label: its percentage kept left to right inside the Arabic.
QString feeLabel(const QString& percent) {
  // The percentage is wrapped in isolate marks, so the expected label matches the report's only if
  // the report wraps it in the same way.
  return QStringLiteral("أجور التنفيذ (") + ltrIsolate(percent) + QStringLiteral(") -سحب-");
}

// Builds a computation whose fee follows from its expenses: 10 percent of 1,020 and 500,000 gives
// 102 and 50,000. The listed rows are the same for all inputs and add up to those two expense
// amounts, so they agree with the first case below but not with the others.
StatementComputation figures(DualAmount received, DualAmount expenses, double percent, DualAmount conversionsNet) {
  StatementComputation c;
  c.received = received;
  c.expenses = expenses;
  c.feePercent = percent;
  c.fee = expenses.scaleByPercent(percent);
  c.conversionsNet = conversionsNet;
  c.balance = {123456, 654321};  // never printed: the report adds up its own lines
  // The third row also carries an item id, as a hand-entered line does; the workshop and supplier
  // rows have none.
  c.expenseRows = {{QStringLiteral("ورشة: النجار"), {1000, 0}},
                   {QStringLiteral("مورد: حديد الشام"), {0, 500000}},
                   {QStringLiteral("بند يدوي: نقل"), {20, 0}, QStringLiteral("si1")}};
  return c;
}

TEST(StatementReportTest, TheFrameIsNamedAfterTheStatementsDateAndSignedByTheClientOrADash) {
  const Statement statement{.id = "s1", .projectId = "p1", .date = QDateTime(QDate(2024, 1, 10), QTime(12, 0))};
  // With no client name the signature is a dash. The date goes into the file name with dots, year
  // first.
  EXPECT_EQ(statementReportFrame(std::nullopt, QStringLiteral("مشروع النخيل"), statement),
            (PdfReportFrame{.fileName = "كشف_حساب_ممول_2024.01.10",
                            .meta = {.projectName = "مشروع النخيل"},
                            .signerName = "—",
                            .signerLabel = "صاحب المشروع ",
                            .title = "كشف حساب مشروع "}));
  // The save dialog and the file lists show the name right to left or left
  // to right: either way the date reads year, month, day from the left.
  const QString offered = statementReportFrame(std::nullopt, "م", statement).fileName + ".pdf";
  for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight})
    EXPECT_TRUE(visualFigures(offered, QFont(), direction).contains("2024.01.10"))
        << visualFigures(offered, QFont(), direction).toStdString();
  // An empty client name is treated like a missing one.
  EXPECT_EQ(statementReportFrame(QString(), "م", statement).signerName, "—");
  EXPECT_EQ(statementReportFrame(QStringLiteral("أبو خالد"), "م", statement).signerName, "أبو خالد");
}

TEST(StatementReportTest, TheCashFlowLinesSignAndColourEachCurrencyAndAddUpTheBalance) {
  // The balance is received less expenses and fee, plus the conversions. The first case gives
  // 5,000 - 1,020 - 102 + 0 = 3,878 dollars and 0 - 500,000 - 50,000 - 1,100,000 = -1,650,000
  // pounds. The second gives 1,000 - 1,000 - 125 - 75 = -200 dollars. In the third, 0.004 pounds
  // prints as 0, and the conversions line gives it the neutral colour and no sign.
  const struct {
    const char* name;
    StatementComputation computation;
    // label, usd, syp, usd colour, syp colour of each of the five lines
    QList<std::tuple<QString, QString, QString, QRgb, QRgb>> lines;
  } cases[] = {
      {"fee of 10 percent, no dollar conversions",
       figures({5000, 0}, {1020, 500000}, 10.0, {0, -1100000}),
       {{"إجمالي المقبوض من الممول -إيداع-", "+ 5,000", "+ 0", green, green},
        {"مجموع المصاريف -ورشات وتوريدات-", "- 1,020", "- 500,000", red, red},
        {feeLabel("10%"), "- 102", "- 50,000", red, red},
        {"تأثير التسويات والتحويلات", "0", "-1,100,000", ink, red},
        {"الرصيد الفعلي بالمشروع", "3,878", "-1,650,000", green, red}}},
      {"a fractional fee and a balance of (-200, 0)",
       figures({1000, 0}, {1000, 0}, 12.5, {-75, 0}),
       {{"إجمالي المقبوض من الممول -إيداع-", "+ 1,000", "+ 0", green, green},
        {"مجموع المصاريف -ورشات وتوريدات-", "- 1,000", "- 0", red, red},
        {feeLabel("12.5%"), "- 125", "- 0", red, red},
        {"تأثير التسويات والتحويلات", "-75", "0", red, ink},
        {"الرصيد الفعلي بالمشروع", "-200", "0", red, green}}},
      {"conversions that added dollars",
       figures({0, 0}, {0, 0}, 0, {100, 0.004}),
       {{"إجمالي المقبوض من الممول -إيداع-", "+ 0", "+ 0", green, green},
        {"مجموع المصاريف -ورشات وتوريدات-", "- 0", "- 0", red, red},
        {feeLabel("0%"), "- 0", "- 0", red, red},
        {"تأثير التسويات والتحويلات", "+100", "0", green, ink},
        {"الرصيد الفعلي بالمشروع", "100", "0", green, green}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<PdfSummaryRow> lines = statementCashFlowLines(c.computation);
    ASSERT_EQ(lines.size(), 5);
    for (int i = 0; i < 5; ++i) {
      // The first three lines have a fixed sign and colour, even at zero: "+ 0" is green and "- 0"
      // is red. Conversions and balance take theirs from the amount, with the sign set against the
      // number. At zero, conversions use the ink colour while the balance is green.
      SCOPED_TRACE(i);
      const auto& [label, usd, syp, usdColour, sypColour] = c.lines[i];
      EXPECT_EQ(lines[i].label, label);
      EXPECT_EQ(lines[i].usd, usd);
      EXPECT_EQ(lines[i].syp, syp);
      EXPECT_EQ(lines[i].usdColor, usdColour);
      EXPECT_EQ(lines[i].sypColor, sypColour);
      // The balance, last of the five, is the one highlighted line.
      EXPECT_EQ(lines[i].highlight, i == 4);
    }
    // Read right to left, the percentage still reads as written: 12.5%, not %12.5.
    const QString percent =
        std::get<0>(c.lines[2]).section(u'(', 1).section(u')', 0, 0).remove(QChar(0x2066)).remove(QChar(0x2069));
    // The expected percentage is cut from between the label's parentheses and stripped of the
    // isolate marks, U+2066 and U+2069, before it is searched for in the visual order.
    EXPECT_TRUE(visualFigures(lines[2].label, QFont(), Qt::RightToLeft).contains(percent))
        << visualFigures(lines[2].label, QFont(), Qt::RightToLeft).toStdString();
    EXPECT_EQ(lines[4].labelSize, 17);
    EXPECT_EQ(lines[4].amountSize, 18);
    EXPECT_EQ(lines[4].labelWeight, PdfWeight::bold);
    EXPECT_EQ(lines[0].labelWeight, PdfWeight::medium);
  }
}

TEST(StatementReportTest, TheStatementPrintsItsExpensesWithTheirTotalAndTheCashFlow) {
  QTemporaryDir dir;
  const Statement statement{.id = "s1", .projectId = "p1", .date = QDateTime(QDate(2024, 1, 10), QTime(12, 0))};
  const StatementComputation computation = figures({5000, 0}, {1020, 500000}, 10.0, {0, -1100000});
  // The content builder captures the figures by value, so it does not depend on this test's locals
  // while the bytes are produced through a future.
  const QString pdf =
      writePdf(dir,
               awaitFuture(buildReportBytes(statementReportFrame(QStringLiteral("أبو خالد"), "مشروع النخيل", statement),
                                            [computation] { return statementReportContent(computation); })),
               "statement");
  const QString text = pdfLetters(pdf);
  for (const char* expected : {"كشف حساب مشروع",
                               "مشروع النخيل",
                               "أبو خالد",
                               "مصاريف المشروع -الورشات والتوريدات -",
                               "البيان",
                               "المدفوع دولار ($)",
                               "المدفوع سوري",
                               "ورشة: النجار",
                               "مورد: حديد الشام",
                               "بند يدوي: نقل",
                               "مجموع المصاريف",
                               "1,020",
                               "خلاصة حركة الصندوق -الرصيد الفعلي-",
                               "إجمالي المقبوض من الممول -إيداع-",
                               "+ 5,000$",
                               "أجور التنفيذ",
                               "- 50,000",
                               "الرصيد الفعلي بالمشروع",
                               "3,878$",
                               "-1,650,000"}) {
    // Both sides go through the same reduction to letters, so the comparison does not hang on how
    // the PDF stores Arabic text.
    EXPECT_TRUE(text.contains(letters(QString::fromUtf8(expected)))) << expected << "\n" << text.toStdString();
  }
  // This is the planted balance from figures(). Finding it would mean the report printed the
  // computation's balance instead of adding up its own lines.
  EXPECT_FALSE(text.contains(letters("123,456")));
  EXPECT_EQ(pdfPages(pdf, "report_statement").size(), 1);

  // Without expense rows the table shows a text saying that none are recorded, even though the
  // expense totals are still set.
  StatementComputation none = computation;
  none.expenseRows.clear();
  const QString empty = writePdf(dir,
                                 awaitFuture(buildReportBytes(statementReportFrame(std::nullopt, "م", statement),
                                                              [none] { return statementReportContent(none); })),
                                 "statement_empty");
  EXPECT_TRUE(pdfLetters(empty).contains(letters("لا يوجد مصاريف مسجلة")));
  pdfPages(empty, "report_statement_empty");
}

// Opens the real statement page over the fixture's database, with the save dialog replaced by a
// fake. Tests fill the database first, call openDetail() and then wait, because the page loads its
// data asynchronously.
class StatementReportPageTest : public StatementTest {
 protected:
  void SetUp() override {
    StatementTest::SetUp();
    // Toasts are reached through a static list, so one left by an earlier test could make
    // written() true too soon. Each is moved to its end time, and the pending deletions are then
    // carried out.
    for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    scope = std::make_unique<ProviderScope>();
    // The page uses the same database object as the fixture's helpers, so rows they write are the
    // ones it shows.
    scope->overrideWithInstance(databaseProvider, db());
    scope->overrideWithValue(channelRegistryProvider, &saveDialog.registry);
    saveDialog.path = path("statement.pdf");
  }
  void TearDown() override {
    // The window goes first because its screen was built on the scope. Pending events are then run
    // while the scope still exists, and the base fixture is torn down last.
    window.reset();
    settle();
    scope.reset();
    StatementTest::TearDown();
  }

  void openDetail(const QString& statementId, QSize size = {1280, 1000}) {
    // The old window is closed before its successor is built; from here until the next assignment,
    // detail must not be used.
    window.reset();
    detail = new StatementDetailScreen(*scope, QStringLiteral("p1"), statementId);
    window = showPageWithShortcuts(detail, size);
  }
  // The success toast is the sign that the export has finished and the file can be read.
  bool written() {
    for (ToastBubble* b : ToastService::bubbles()) {
      if (b->message() == "تم تحميل الملف بنجاح") return true;
    }
    return false;
  }
  // What the cash-flow box shows of a line: its amount without the mark, and its colour.
  std::pair<QString, QColor> shown(const char* key, const char* side) {
    // The cells are found by object name, such as cashFlow:fee:usd. A missing cell gives an empty
    // pair, so the comparison fails with a message instead of crashing.
    auto* cell =
        detail->findChild<FitLine*>(QStringLiteral("cashFlow:%1:%2").arg(QLatin1String(key), QLatin1String(side)));
    if (cell == nullptr) return {};
    return {cell->runs().at(0).text, cell->runs().at(0).colour};
  }

  // Declared before the scope, so it is destroyed after it: the scope holds a pointer to this
  // dialog's registry.
  FakeSaveDialog saveDialog;
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<QWidget> window;
  // Not owned here; it points to the screen shown in the current window.
  StatementDetailScreen* detail = nullptr;
};

TEST_F(StatementReportPageTest, AltPPrintsTheFiguresThePageShows) {
  write([](Tx& tx) { tx.execute("UPDATE projects SET client_name = 'أبو خالد', name = 'مشروع النخيل'"); });
  const QString w = workshop("النجار");
  workshopPayment(w, 1000, kUsd);
  const QString s = supplier("حديد الشام");
  supplierPayment(s, 500000, kSyp);
  funderPayment(5000, kUsd);
  conversion("buy_usd", 200, 2400000, 2);
  conversion("sell_usd", 100, 1300000, 1);
  const QString st = statement(10, 9);
  item(st, "نقل", 20, 0);
  openDetail(st);
  // The figures and the button appear only after the page has loaded, so both are awaited before
  // anything is read.
  ASSERT_TRUE(settleUntil([&] { return detail->cashFlow() != nullptr && detail->pdfButton() != nullptr; }));
  EXPECT_EQ(detail->pdfButton()->iconGlyph(), QString(QChar(0xe8ad)));

  // Each cash-flow line of the report is the page's, amount and colour.
  const StatementComputation computation =
      *scope->get(adoptedStatementComputationProvider, StatementKey{QStringLiteral("p1"), st})->state().value();
  // The same function that feeds the PDF makes the expected lines, so this compares the page with
  // the report and not with numbers typed in here.
  const QList<PdfSummaryRow> lines = statementCashFlowLines(computation);
  const char* keys[] = {"received", "expenses", "fee", "conversions", "balance"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(shown(keys[i], "usd"), std::make_pair(lines[i].usd, QColor(*lines[i].usdColor)));
    EXPECT_EQ(shown(keys[i], "syp"), std::make_pair(lines[i].syp, QColor(*lines[i].sypColor)));
  }
  // The conversions log of the same project sums to the statement's conversions line.
  const auto& conversions = scope->get(conversionsProvider, QStringLiteral("p1"));
  // The conversions come from a provider of their own, which may still be loading after the page's
  // figures are ready.
  ASSERT_TRUE(settleUntil([&] { return conversions->state().hasValue(); }));
  const PdfSummaryRow log = conversionsSummaryLine(
      QList<Conversion>(conversions->state().value()->begin(), conversions->state().value()->end()));
  EXPECT_EQ(shown("conversions", "usd"), std::make_pair(log.usd, QColor(*log.usdColor)));
  EXPECT_EQ(shown("conversions", "syp"), std::make_pair(log.syp, QColor(*log.sypColor)));

  // Qt delivers a shortcut only within the active window, so the key press needs this.
  window->activateWindow();
  QTest::keyClick(detail, Qt::Key_P, Qt::AltModifier);
  ASSERT_TRUE(settleUntil([&] { return written(); }));
  EXPECT_EQ(saveDialog.suggestedName(), "كشف_حساب_ممول_2024.01.10.pdf");
  const QString text = pdfLetters(saveDialog.path);
  // The last two texts are the balance in both currencies; the dollar amount is printed with its
  // mark right after it.
  for (const QString& expected : {QStringLiteral("أبو خالد"), QStringLiteral("مشروع النخيل"),
                                  QStringLiteral("بند يدوي: نقل"), lines[4].usd + u'$', lines[4].syp}) {
    EXPECT_TRUE(text.contains(letters(expected))) << expected.toStdString() << "\n" << text.toStdString();
  }
  pdfPages(saveDialog.path, "report_statement_from_page");
}

TEST_F(StatementReportPageTest, NoPdfButtonOnANarrowWindowAndNoPdfWithoutAStatement) {
  const QString st = statement(10, 9);
  openDetail(st, {700, 900});
  // Waiting for the cash flow proves the page has loaded, so the missing button is due to the
  // width and not to timing.
  ASSERT_TRUE(settleUntil([&] { return detail->cashFlow() != nullptr; }));
  EXPECT_EQ(detail->pdfButton(), nullptr);
  // Widening the same window brings the button in without opening the page again.
  window->resize(1280, 900);
  ASSERT_TRUE(settleUntil([&] { return detail->pdfButton() != nullptr; }));

  openDetail(QStringLiteral("missing"));
  // Called directly, so the export's own handling of a missing statement is tested whether or not
  // a button is shown. No save dialog may open.
  detail->exportPdf();
  settle();
  EXPECT_TRUE(saveDialog.calls.isEmpty());
}

TEST_F(StatementReportPageTest, TheStatementAndItsHandEnteredLinesShowTheirPendingBadges) {
  const QString w = workshop("النجار");
  workshopPayment(w, 1000, kUsd);
  // Added through the use cases, which queue a create operation for each record; those queued
  // operations are what the badges report as pending.
  const Statement added = await(addStatement().call(QStringLiteral("p1"), 5));
  await(addItem().call({.statementId = added.id,
                        .description = QStringLiteral("نقل"),
                        .entryType = StatementEntryType::expense,
                        .amountUsd = 20}));
  openDetail(added.id);
  // Two rows are expected: the workshop's payments and the hand-entered item.
  ASSERT_TRUE(settleUntil([&] { return detail->expensesTable() && detail->expensesTable()->config().rowCount == 2; }));
  auto* titleBadge = detail->topBar()->findChild<SyncPendingBadge*>();
  ASSERT_NE(titleBadge, nullptr);
  // The badge has no state at first, so the test waits until there is one to compare.
  ASSERT_TRUE(settleUntil([&] { return titleBadge->state().has_value(); }));
  EXPECT_EQ(titleBadge->state(), SyncPendingState::pending);

  // The workshop's line has no badge; the hand-entered line has its item's.
  AppTable* table = detail->expensesTable();
  // The builder hands over a new widget, so the test takes ownership. It gives null for the
  // workshop's row, which sums payments and stands for no single item.
  std::unique_ptr<QWidget> party(table->config().leadingBuilder(0));
  EXPECT_EQ(party, nullptr);
  std::unique_ptr<QWidget> handEntered(table->config().leadingBuilder(1));
  auto* badge = qobject_cast<SyncPendingBadge*>(handEntered.get());
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->state(), SyncPendingState::pending);
  shot(window.get(), "statement_detail_pending_badges");
}

}  // namespace
}  // namespace korvane::test
